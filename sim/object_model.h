// Questions about the simulated world's objects that several services ask:
// names and inheritance. Pure functions over sim::World; no service state.
//
// Inheritance: an object inherits from its metaproperties and from its
// archetype. The order is fixed here once, for every service that walks it:
// metaproperties most recently added first, then the archetype. The world
// is kept free of cycles by the services that change it (see
// WouldCreateCycle); these walks still visit each object at most once.
#ifndef BRACKLE_SIM_OBJECT_MODEL_H
#define BRACKLE_SIM_OBJECT_MODEL_H

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "sim/world.h"

namespace sim {

// The objects `obj` inherits from directly: its metaproperties, most recently
// added first, then its archetype when it has one. Never `obj` itself.
// Empty for an unknown object.
std::vector<int> DirectAncestors(const World& world, int obj);

// What a walk over the inheritance does after visiting an object: go on
// into that object's own ancestors, skip them (its branch ends there), or
// end the walk.
enum class AncestorAnswer { kDescend, kSkipItsAncestors, kStop };

// One object a walk over the inheritance meets.
struct AncestorVisit {
    int object;
    int child;  // the object that inherits from it directly; 0 for the object the walk starts from
    int depth;  // 0 for the object the walk starts from
};

// The one walk over the inheritance that every service and tool uses:
// `obj` itself (depth 0), then depth first through the objects it inherits
// from, each direct ancestor (in DirectAncestors order) followed by that
// ancestor's own ancestors before the next one; each object once, at its
// first visit. `visit`'s answer decides how the walk goes on. No recursion,
// whatever the depth; cost linear in the objects and edges reached.
void WalkInheritance(const World& world, int obj, const std::function<AncestorAnswer(const AncestorVisit&)>& visit);

// `obj` itself, then every object it inherits from, transitively and depth
// first: each direct ancestor (in DirectAncestors order) followed by that
// ancestor's own ancestors, before the next direct ancestor. Each object
// appears once, at its first visit.
std::vector<int> SelfAndAllAncestors(const World& world, int obj);

// True when `ancestor` is `obj` itself or appears in its inheritance.
bool InheritsFrom(const World& world, int obj, int ancestor);

// True when making `obj` inherit from `ancestor` would close a loop
// (`ancestor` already inherits from `obj`, or they are the same object).
bool WouldCreateCycle(const World& world, int obj, int ancestor);

// One direct inheritance: `obj` inherits from `ancestor` (its archetype or
// one of its metaproperties).
struct InheritanceEdge {
    int obj;
    int ancestor;
};

// The index of the first of `edges` that, added after every edge before
// it, would close a loop (WouldCreateCycle over those edges alone: its
// ancestor is its object, or already inherits from it); edges.size() when
// none does. Cost: one depth-first pass, linear in the edges, when none
// loops; when one does, a binary search over such passes (E log E). No
// recursion, whatever the depth of the inheritance.
std::size_t FirstLoopingEdge(const std::vector<InheritanceEdge>& edges);

// The id of the object named `name` (ASCII letter case ignored); the lowest
// id when several share the name; 0 for an empty name or when none has it.
int FindNamed(const World& world, std::string_view name);

}  // namespace sim

#endif
