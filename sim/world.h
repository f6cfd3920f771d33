// The simulated mission's world: plain data that the simulated services
// read and change. No behaviour lives here; the services give it meaning
// (sim/services/*). Iteration orders that the module may observe are the
// orders of these containers, documented at each field.
#ifndef BRACKLE_SIM_WORLD_H
#define BRACKLE_SIM_WORLD_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/records.h"

namespace sim {

// ASCII case-insensitive ordering, for names the engine compares without case.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// A property value as the world keeps it.
struct PropertyValue {
    int32_t type = kMT_Undef;  // eMultiParmType
    int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string text;
    mxs_vector vector{0.0f, 0.0f, 0.0f};
};

struct WorldObject {
    int id = 0;
    std::string name;                  // empty: unnamed
    int archetype = 0;                 // the object it descends from, 0 for none
    std::vector<int> metaProperties;   // in the order they were added
    std::map<std::string, PropertyValue, NoCaseLess> properties;  // own values only
    std::vector<int> contents;         // contained objects, in containment order
};

struct WorldLink {
    int id = 0;
    int flavor = 0;
    int source = 0;
    int dest = 0;
    bool hasData = false;
    std::vector<uint8_t> data;  // the link's data bytes (a text includes its NUL)
};

struct World {
    // Objects by id; archetypes and metaproperties are objects too.
    std::map<int, WorldObject> objects;
    // Quest variables; names are case-sensitive ("Difficulty" and
    // "difficulty" are two variables).
    std::map<std::string, int32_t> quests;
    // Link flavors by name (case-insensitive) and their numbers (1, 2, ...).
    std::map<std::string, int, NoCaseLess> flavors;
    // Links in creation order; ids are 1, 2, ... and never reused.
    std::vector<WorldLink> links;
    int nextLinkId = 1;
    // String tables: table name -> key -> text.
    std::map<std::string, std::map<std::string, std::string, NoCaseLess>, NoCaseLess> stringTables;
    // The simulation manager's state word (bit 0 or bit 3: running).
    uint32_t simState = 0;

    WorldObject* Find(int id);
    const WorldObject* Find(int id) const;
    // The object, created on first use with no name and no archetype.
    WorldObject& Ensure(int id);
};

}  // namespace sim

#endif
