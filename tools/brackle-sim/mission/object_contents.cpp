// An object's "contents": the objects it contains, in containment order
// (the order the containment system walks them). The containment system
// walks contents to their end, so containment must form no loop.
#include <unordered_map>
#include <utility>

#include "tools/brackle-sim/mission/object_fields.h"
#include "sim/host.h"

namespace brackle_sim {

void ReadObjectContents(const Json& value, const std::string& path, const ObjectEntry& entry, MissionContext& context) {
    ReadArray(value, path);
    std::vector<int> contents;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string itemPath = IndexPath(path, i);
        const int contained = ResolveObject(value[i], itemPath, context);
        if (contained == entry.id) throw MissionError(itemPath, "an object cannot contain itself");
        contents.push_back(contained);
    }
    context.host.world.Ensure(entry.id).contents = std::move(contents);
}

void RefuseContainmentLoops(const std::vector<ObjectEntry>& entries, const sim::World& world) {
    enum class Mark { Unseen, Open, Done };  // Open: on the walk's current path
    std::unordered_map<int, Mark> marks;
    std::unordered_map<int, const ObjectEntry*> entryOf;
    for (const ObjectEntry& entry : entries) entryOf[entry.id] = &entry;

    // Depth-first walk without recursion (containment may be deep): each
    // frame is an object and the index of the next of its contents.
    std::vector<std::pair<int, std::size_t>> walk;
    for (const ObjectEntry& start : entries) {
        if (marks[start.id] != Mark::Unseen) continue;
        marks[start.id] = Mark::Open;
        walk.emplace_back(start.id, 0);
        while (!walk.empty()) {
            const int container = walk.back().first;
            const std::size_t index = walk.back().second++;
            const std::vector<int>& contents = world.Find(container)->contents;
            if (index >= contents.size()) {
                marks[container] = Mark::Done;
                walk.pop_back();
                continue;
            }
            const int contained = contents[index];
            Mark& mark = marks[contained];
            if (mark == Mark::Open) {
                throw MissionError(IndexPath(MemberPath(entryOf.at(container)->path, "contents"), index),
                                   "object " + std::to_string(contained) + " already contains object " +
                                       std::to_string(container) + ": the containment would loop");
            }
            if (mark == Mark::Unseen) {
                mark = Mark::Open;
                walk.emplace_back(contained, 0);
            }
        }
    }
}

}  // namespace brackle_sim
