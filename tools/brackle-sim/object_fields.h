// The fields of one entry of the "objects" section. "id" and "name" are
// read first for every object, so the other fields may name any object of
// the mission; then each entry's other fields are read in the table order
// of object_fields.cpp, which also holds the readers of a few lines. To
// add a field: write its reader (a file of its own, object_<field>.cpp,
// when it is more than a few lines), declare it here, add a row to the
// table, and document it in MISSION.md.
#ifndef BRACKLE_TOOLS_SIM_OBJECT_FIELDS_H
#define BRACKLE_TOOLS_SIM_OBJECT_FIELDS_H

#include <string>
#include <vector>

#include "sections.h"

namespace sim {
struct World;
}

namespace brackle_sim {

// The object an entry describes, already in the world with its id and name.
struct ObjectEntry {
    int id;
    std::string path;  // "objects[3]"
};

// Reads one field's value (at `path`) for `entry`. Throws MissionError.
typedef void (*tObjectFieldReader)(const Json& value, const std::string& path, const ObjectEntry& entry,
                                   MissionContext& context);

// Reads the fields of `fields` after "id" and "name" for `entry`, in the
// table's order, then refuses any field it does not know. REQUIRES: every
// object of the section is in the world with its id and name.
void ReadObjectFields(JsonFields& fields, const ObjectEntry& entry, MissionContext& context);

// Refuses containment that loops (an object inside itself, directly or
// through others), naming the "contents" item that closes the loop. Cost:
// linear in the objects and their contents. REQUIRES: `entries` are every
// object of the section, their fields read. (object_contents.cpp)
void RefuseContainmentLoops(const std::vector<ObjectEntry>& entries, const sim::World& world);

// The readers of more than a few lines, each in its object_<field>.cpp.
void ReadObjectContents(const Json& value, const std::string& path, const ObjectEntry& entry,
                        MissionContext& context);
void ReadObjectProperties(const Json& value, const std::string& path, const ObjectEntry& entry,
                          MissionContext& context);
void ReadObjectArchetype(const Json& value, const std::string& path, const ObjectEntry& entry, MissionContext& context);
void ReadObjectMetaproperties(const Json& value, const std::string& path, const ObjectEntry& entry,
                              MissionContext& context);

}  // namespace brackle_sim

#endif
