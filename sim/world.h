// The simulated mission's world: plain data that the simulated services
// read and change. No behaviour lives here; the services give it meaning
// (sim/services/*, sim/managers/*). Iteration orders that the module may observe are the
// orders of these containers, documented at each field.
#ifndef BRACKLE_SIM_WORLD_H
#define BRACKLE_SIM_WORLD_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/records.h"

#include "host/engine_text.h"

namespace sim {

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
    std::string name;                                                    // empty: unnamed
    int archetype = 0;                                                   // the object it descends from, 0 for none
    std::vector<int> metaProperties;                                     // in the order they were added
    std::map<std::string, PropertyValue, stringless_nocase> properties;  // own values only
    std::vector<int> contents;                                           // contained objects, in containment order
};

// ---- Links ---------------------------------------------------------------
// How a flavor's links carry data. The link manager's add receives a bare
// pointer and copies "the flavor's data": a text up to and including its
// NUL, or a fixed number of bytes. A flavor without data ignores the pointer.
enum class LinkDataKind { None, Text, Bytes };

struct LinkDataFormat {
    LinkDataKind kind = LinkDataKind::Text;
    std::size_t bytes = 0;  // Bytes only: how many the add copies
};

struct WorldLink {
    int id = 0;
    int flavor = 0;
    int source = 0;
    int dest = 0;
    bool hasData = false;
    bool dataIsText = false;    // read back as a text value (else as bytes)
    std::vector<uint8_t> data;  // the link's data bytes (a text includes its NUL)

    // The data read as a text: its bytes up to the first NUL.
    std::string Text() const;
};

struct World {
    // A world that has the engine's own flavors and nothing else.
    World();

    // Objects by id; archetypes and metaproperties are objects too. A hash
    // map: the host's every service finds objects by id, so that look-up
    // is constant time whatever the mission's size. It has no order, so
    // nothing the module sees may depend on walking it (FindNamed takes
    // the lowest id among the matches). Objects are never removed, and an
    // object stays where it is while others are added.
    std::unordered_map<int, WorldObject> objects;
    // Quest variables; names are case-sensitive ("Difficulty" and
    // "difficulty" are two variables).
    std::map<std::string, int32_t> quests;
    // Link flavors by name (case-insensitive) and their numbers (1, 2, ...,
    // in the order they were made); a hash map, so a mission of many
    // flavors reads in time linear in them. Every world starts with the
    // engine's own flavors (kEngineFlavors), numbered first.
    std::unordered_map<std::string, int, stringhash_nocase, stringequal_nocase> flavors;
    // Each flavor's name as first given and its data format, by flavor
    // number - 1.
    struct Flavor {
        std::string name;
        LinkDataFormat format;
    };
    std::vector<Flavor> flavorsByNumber;
    // Links in creation order; ids are 1, 2, ... and never reused. Every
    // link query lists links in this order (ascending id).
    std::vector<WorldLink> links;
    int nextLinkId = 1;
    // String tables: table name -> key -> text.
    std::map<std::string, std::map<std::string, std::string, stringless_nocase>, stringless_nocase> stringTables;
    // The simulation manager's state word (bit 0 or bit 3: running).
    uint32_t simState = 0;

    WorldObject* Find(int id);
    const WorldObject* Find(int id) const;
    // The object, created on first use with no name and no archetype.
    WorldObject& Ensure(int id);

    // ---- Links
    // The flavors the engine always has, whatever a mission declares, with
    // the data their links carry; the library names all three.
    struct EngineFlavor {
        const char* name;
        LinkDataFormat format;
    };
    static const EngineFlavor kEngineFlavors[3];
    // True when `number` is one of kEngineFlavors' numbers.
    static bool IsEngineFlavor(int number);

    // The flavor's number, made (next free number) on first use; a later
    // call with a format replaces the flavor's format. Constant time.
    int AddFlavor(const std::string& name, LinkDataFormat format = {});
    // Room for `more` flavors besides those known: reading a mission's
    // many flavors then never regrows the tables.
    void ReserveFlavors(std::size_t more);
    // The flavor's number, 0 when no flavor has that name.
    int FlavorNumber(const std::string& name) const;
    // The flavor's name, "" for an unknown number. Constant time, as are
    // FlavorNumber and FlavorFormat.
    std::string FlavorName(int number) const;
    LinkDataFormat FlavorFormat(int number) const;
    // A new link without data; its id is the next one.
    WorldLink& AddLink(int flavor, int source, int dest);
    // A new link whose data is `text` with its NUL (read back as text).
    WorldLink& AddTextLink(int flavor, int source, int dest, const std::string& text);
    // A new link whose data is exactly `bytes` (read back as bytes).
    WorldLink& AddBytesLink(int flavor, int source, int dest, const std::vector<uint8_t>& bytes);
    // The link, null when no link has that id (any more).
    WorldLink* FindLink(int id);
    const WorldLink* FindLink(int id) const;
    // Deletes the link; false when there was none.
    bool RemoveLink(int id);
    // True when `link` is of `flavor` (0: any) from `source` to `dest` (0: any).
    static bool LinkMatches(const WorldLink& link, int flavor, int source, int dest);
};

}  // namespace sim

#endif
