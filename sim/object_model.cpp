#include "sim/object_model.h"

#include <set>

namespace sim {

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Depth first with a stack of its own: inheritance from a mission can be
// deeper than the thread's stack would allow a recursion to go.
void WalkDepthFirst(const World& world, int obj, std::set<int>& seen, std::vector<int>& out) {
    struct Open {
        std::vector<int> ancestors;
        size_t next;
    };
    std::vector<Open> open;
    open.push_back(Open{DirectAncestors(world, obj), 0});
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.ancestors.size()) {
            open.pop_back();
            continue;
        }
        const int ancestor = top.ancestors[top.next++];
        if (!seen.insert(ancestor).second) continue;
        out.push_back(ancestor);
        open.push_back(Open{DirectAncestors(world, ancestor), 0});
    }
}

}  // namespace

std::vector<int> DirectAncestors(const World& world, int obj) {
    std::vector<int> ancestors;
    const WorldObject* object = world.Find(obj);
    if (object == nullptr) return ancestors;
    for (auto it = object->metaProperties.rbegin(); it != object->metaProperties.rend(); ++it) {
        if (*it != obj) ancestors.push_back(*it);
    }
    if (object->archetype != 0 && object->archetype != obj) ancestors.push_back(object->archetype);
    return ancestors;
}

std::vector<int> SelfAndAllAncestors(const World& world, int obj) {
    std::vector<int> out{obj};
    std::set<int> seen{obj};
    WalkDepthFirst(world, obj, seen, out);
    return out;
}

bool InheritsFrom(const World& world, int obj, int ancestor) {
    for (int each : SelfAndAllAncestors(world, obj)) {
        if (each == ancestor) return true;
    }
    return false;
}

bool WouldCreateCycle(const World& world, int obj, int ancestor) { return InheritsFrom(world, ancestor, obj); }

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

int FindNamed(const World& world, std::string_view name) {
    if (name.empty()) return 0;
    for (const auto& entry : world.objects) {
        if (NamesEqual(entry.second.name, name)) return entry.first;
    }
    return 0;
}

}  // namespace sim
