// The one walk over the simulated world's inheritance, and the answers by
// which its users end a branch or the whole walk.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "sim/object_model.h"
#include "sim/world.h"

namespace {

// 1 inherits from metaproperties 2 then 3 (3 added last, so met first) and
// from archetype 4; 2 and 3 both inherit from 5 (a diamond); 5 from 6.
sim::World Diamond() {
    sim::World world;
    world.Ensure(1).metaProperties = {2, 3};
    world.Ensure(1).archetype = 4;
    world.Ensure(2).archetype = 5;
    world.Ensure(3).archetype = 5;
    world.Ensure(4);
    world.Ensure(5).archetype = 6;
    world.Ensure(6);
    return world;
}

struct WalkCase {
    const char* what;
    std::map<int, sim::AncestorAnswer> answers;  // objects not named answer kDescend
    std::vector<int> visited;                    // in order
};

TEST(WalkInheritance, VisitsDepthFirstOnceEachAndHeedsTheAnswers) {
    using A = sim::AncestorAnswer;
    const WalkCase cases[] = {
        {"every object once, depth first", {}, {1, 3, 5, 6, 2, 4}},
        {"a branch skipped above 3: 5 is still met through 2", {{3, A::kSkipItsAncestors}}, {1, 3, 2, 5, 6, 4}},
        {"the walk ends at 5", {{5, A::kStop}}, {1, 3, 5}},
        {"the object itself ends the walk", {{1, A::kSkipItsAncestors}}, {1}},
    };
    const sim::World world = Diamond();
    for (const WalkCase& each : cases) {
        std::vector<int> visited;
        sim::WalkInheritance(world, 1, [&](const sim::AncestorVisit& visit) {
            visited.push_back(visit.object);
            const auto answer = each.answers.find(visit.object);
            return answer != each.answers.end() ? answer->second : A::kDescend;
        });
        EXPECT_EQ(visited, each.visited) << each.what;
    }
    EXPECT_EQ(sim::SelfAndAllAncestors(world, 1), (std::vector<int>{1, 3, 5, 6, 2, 4}));
}

TEST(WalkInheritance, NamesEachObjectsChildAndDepth) {
    const sim::World world = Diamond();
    std::vector<std::vector<int>> seen;  // object, child, depth
    sim::WalkInheritance(world, 1, [&](const sim::AncestorVisit& visit) {
        seen.push_back({visit.object, visit.child, visit.depth});
        return sim::AncestorAnswer::kDescend;
    });
    const std::vector<std::vector<int>> expected = {{1, 0, 0}, {3, 1, 1}, {5, 3, 2}, {6, 5, 3}, {2, 1, 1}, {4, 1, 1}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
