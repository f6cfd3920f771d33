// An object's "archetype" and "metaproperties": what it inherits from. Both
// name objects of the mission; an inheritance that would loop is refused,
// since the engine's lookups walk it to its end. Each inheritance goes to
// the objects' reader, which checks them all for loops in one pass.
#include <unordered_set>

#include "tools/brackle-sim/mission/object_fields.h"
#include "sim/host.h"
#include "sim/object_model.h"

namespace brackle_sim {

void ReadObjectArchetype(const Json& value, const std::string& path, const ObjectEntry& entry,
                         MissionContext& context) {
    sim::World& world = context.host.world;
    const int archetype = ResolveObject(value, path, context);
    context.objects->Inherit(entry, -1, archetype);
    world.Find(entry.id)->archetype = archetype;
}

void ReadObjectMetaproperties(const Json& value, const std::string& path, const ObjectEntry& entry,
                              MissionContext& context) {
    ReadArray(value, path);
    std::vector<int>& list = context.host.world.Find(entry.id)->metaProperties;
    std::unordered_set<int> listed(list.begin(), list.end());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string itemPath = IndexPath(path, i);
        const int meta = ResolveObject(value[i], itemPath, context);
        if (!listed.insert(meta).second) {
            throw MissionError(itemPath, "object " + std::to_string(meta) + " is listed twice");
        }
        context.objects->Inherit(entry, static_cast<int>(i), meta);
        list.push_back(meta);
    }
}

}  // namespace brackle_sim
