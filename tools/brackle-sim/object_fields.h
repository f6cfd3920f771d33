// The fields of one entry of the "objects" section. "id" and "name" are
// read first for every object, so the other fields may name any object of
// the mission; then each entry's other fields are read in the table order
// of object_fields.cpp. To add a field: write its reader in a file of its
// own (object_<field>.cpp), declare it here, add a row to the table, and
// document it in MISSION.md.
#ifndef BRACKLE_TOOLS_SIM_OBJECT_FIELDS_H
#define BRACKLE_TOOLS_SIM_OBJECT_FIELDS_H

#include <string>

#include "sections.h"

namespace sim {
struct WorldObject;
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

struct ObjectFieldReader {
    const char* name;
    tObjectFieldReader read;
};

// The fields after "id" and "name", in reading order.
const ObjectFieldReader* ObjectFieldReaders(std::size_t* count);

void ReadObjectScripts(const Json& value, const std::string& path, const ObjectEntry& entry, MissionContext& context);
void ReadObjectContents(const Json& value, const std::string& path, const ObjectEntry& entry,
                        MissionContext& context);
void ReadObjectProperties(const Json& value, const std::string& path, const ObjectEntry& entry,
                          MissionContext& context);
void ReadObjectArchetype(const Json& value, const std::string& path, const ObjectEntry& entry, MissionContext& context);
void ReadObjectMetaproperties(const Json& value, const std::string& path, const ObjectEntry& entry,
                              MissionContext& context);
void ReadObjectNote(const Json& value, const std::string& path, const ObjectEntry& entry, MissionContext& context);

}  // namespace brackle_sim

#endif
