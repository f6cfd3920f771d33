// An object's "archetype" and "metaproperties": what it inherits from. Both
// name objects of the mission; an inheritance that would loop is refused,
// since the engine's lookups walk it to its end.
#include "object_fields.h"
#include "sim/host.h"
#include "sim/object_model.h"

namespace brackle_sim {

namespace {

void RefuseLoop(const sim::World& world, int obj, int ancestor, const std::string& path) {
    if (sim::WouldCreateCycle(world, obj, ancestor)) {
        throw MissionError(path, "object " + std::to_string(ancestor) + " already inherits from object " +
                                     std::to_string(obj) + ": the inheritance would loop");
    }
}

}  // namespace

void ReadObjectArchetype(const Json& value, const std::string& path, const ObjectEntry& entry,
                         MissionContext& context) {
    sim::World& world = context.host.world;
    const int archetype = ResolveObject(value, path, context);
    RefuseLoop(world, entry.id, archetype, path);
    world.Find(entry.id)->archetype = archetype;
}

void ReadObjectMetaproperties(const Json& value, const std::string& path, const ObjectEntry& entry,
                              MissionContext& context) {
    ReadArray(value, path);
    sim::World& world = context.host.world;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string itemPath = IndexPath(path, i);
        const int meta = ResolveObject(value[i], itemPath, context);
        std::vector<int>& list = world.Find(entry.id)->metaProperties;
        for (int already : list) {
            if (already == meta) throw MissionError(itemPath, "object " + std::to_string(meta) + " is listed twice");
        }
        RefuseLoop(world, entry.id, meta, itemPath);
        list.push_back(meta);
    }
}

}  // namespace brackle_sim
