#include "sim/object_model.h"

#include <unordered_map>
#include <unordered_set>

#include "host/engine_text.h"

namespace sim {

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

void WalkInheritance(const World& world, int obj, const std::function<AncestorAnswer(const AncestorVisit&)>& visit) {
    // A stack of its own: inheritance from a mission can be deeper than the
    // thread's stack would allow a recursion to go.
    struct Open {
        int object;
        int depth;
        std::vector<int> ancestors;
        size_t next;
    };
    if (visit(AncestorVisit{obj, 0, 0}) != AncestorAnswer::kDescend) return;
    std::unordered_set<int> seen{obj};
    std::vector<Open> open;
    open.push_back(Open{obj, 0, DirectAncestors(world, obj), 0});
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.ancestors.size()) {
            open.pop_back();
            continue;
        }
        const int ancestor = top.ancestors[top.next++];
        if (!seen.insert(ancestor).second) continue;
        const int depth = top.depth + 1;
        const AncestorAnswer answer = visit(AncestorVisit{ancestor, top.object, depth});
        if (answer == AncestorAnswer::kStop) return;
        // `top` may move as the stack grows: it is not used after this.
        if (answer == AncestorAnswer::kDescend)
            open.push_back(Open{ancestor, depth, DirectAncestors(world, ancestor), 0});
    }
}

std::vector<int> SelfAndAllAncestors(const World& world, int obj) {
    std::vector<int> out;
    WalkInheritance(world, obj, [&out](const AncestorVisit& each) {
        out.push_back(each.object);
        return AncestorAnswer::kDescend;
    });
    return out;
}

bool InheritsFrom(const World& world, int obj, int ancestor) {
    for (int each : SelfAndAllAncestors(world, obj)) {
        if (each == ancestor) return true;
    }
    return false;
}

bool WouldCreateCycle(const World& world, int obj, int ancestor) { return InheritsFrom(world, ancestor, obj); }

namespace {

// True when the first `count` of `edges` hold a loop: a depth-first walk
// with colours (unseen, on the walk's path, finished) that meets an object
// on its own path. The objects are numbered densely first, so the walk
// works on plain arrays.
bool HasLoop(const std::vector<InheritanceEdge>& edges, std::size_t count) {
    std::unordered_map<int, std::size_t> index;
    index.reserve(count * 2);
    std::vector<std::size_t> from(count), to(count);
    for (std::size_t i = 0; i < count; ++i) {
        from[i] = index.emplace(edges[i].obj, index.size()).first->second;
        to[i] = index.emplace(edges[i].ancestor, index.size()).first->second;
    }
    // Each object's ancestors, in one array (start[v] .. start[v + 1]).
    const std::size_t objects = index.size();
    std::vector<std::size_t> start(objects + 1, 0), ancestors(count);
    for (std::size_t i = 0; i < count; ++i) ++start[from[i] + 1];
    for (std::size_t v = 0; v < objects; ++v) start[v + 1] += start[v];
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < count; ++i) ancestors[fill[from[i]]++] = to[i];

    enum Colour : unsigned char { kUnseen, kOnPath, kDone };
    std::vector<unsigned char> colour(objects, kUnseen);
    std::vector<std::size_t> next(objects);  // each object's next ancestor to visit
    std::vector<std::size_t> path;
    for (std::size_t root = 0; root < objects; ++root) {
        if (colour[root] != kUnseen) continue;
        colour[root] = kOnPath;
        next[root] = start[root];
        path.push_back(root);
        while (!path.empty()) {
            const std::size_t v = path.back();
            if (next[v] == start[v + 1]) {
                colour[v] = kDone;
                path.pop_back();
                continue;
            }
            const std::size_t ancestor = ancestors[next[v]++];
            if (colour[ancestor] == kOnPath) return true;
            if (colour[ancestor] == kUnseen) {
                colour[ancestor] = kOnPath;
                next[ancestor] = start[ancestor];
                path.push_back(ancestor);
            }
        }
    }
    return false;
}

}  // namespace

std::size_t FirstLoopingEdge(const std::vector<InheritanceEdge>& edges) {
    if (!HasLoop(edges, edges.size())) return edges.size();
    // Whether the first n edges hold a loop only turns from false to true
    // as n grows: the edge that turns it is the first to close a loop.
    std::size_t clean = 0, looping = edges.size();  // HasLoop(clean) false, HasLoop(looping) true
    while (looping - clean > 1) {
        const std::size_t middle = clean + (looping - clean) / 2;
        (HasLoop(edges, middle) ? looping : clean) = middle;
    }
    return looping - 1;
}

int FindNamed(const World& world, std::string_view name) {
    if (name.empty()) return 0;
    // The objects have no order: every match is met, the lowest id kept.
    int lowest = 0;
    for (const auto& entry : world.objects) {
        if ((lowest == 0 || entry.first < lowest) && EqualNoCase(entry.second.name, name)) lowest = entry.first;
    }
    return lowest;
}

}  // namespace sim
