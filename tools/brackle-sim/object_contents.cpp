// An object's "contents": the objects it contains, in containment order
// (the order the containment system walks them).
#include "object_fields.h"
#include "sim/host.h"

namespace brackle_sim {

void ReadObjectContents(const Json& value, const std::string& path, const ObjectEntry& entry,
                        MissionContext& context) {
    ReadArray(value, path);
    std::vector<int> contents;
    for (std::size_t i = 0; i < value.size(); ++i) contents.push_back(ResolveObject(value[i], IndexPath(path, i), context));
    context.host.world.Ensure(entry.id).contents = std::move(contents);
}

}  // namespace brackle_sim
