/*
 * Maps each field name to its reader and hands the table out with its row count.
 */
#include "object_fields.h"

namespace brackle_sim {

namespace {

// "note" stays after "properties": ReadObjectNote refuses a note already stored under the same
// property, which it can see only once the properties are read.
const ObjectFieldReader kObjectFields[] = {
    {"scripts", &ReadObjectScripts},
    {"contents", &ReadObjectContents},
    {"properties", &ReadObjectProperties},
    {"archetype", &ReadObjectArchetype},
    {"metaproperties", &ReadObjectMetaproperties},
    {"note", &ReadObjectNote},
};

}  // namespace

const ObjectFieldReader* ObjectFieldReaders(std::size_t* count) {
    *count = sizeof kObjectFields / sizeof kObjectFields[0];
    return kObjectFields;
}

}  // namespace brackle_sim
