// The fields of one entry of the "objects" section. "id" and "name" are
// read first for every object, so the other fields may name any object of
// the mission; then each entry's other fields are read in the table order
// of object_fields.cpp, which also holds the readers of a few lines. To
// add a field: write its reader (a file of its own, object_<field>.cpp,
// when it is more than a few lines), declare it here, add a row to the
// table, and document it in MISSION.md.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_MISSION_OBJECT_FIELDS_H
#define BRACKLE_TOOLS_BRACKLE_SIM_MISSION_OBJECT_FIELDS_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/brackle-sim/mission/sections.h"
#include "sim/object_model.h"

namespace sim {
struct World;
}

namespace brackle_sim {

// The object an entry describes, already in the world with its id and name.
struct ObjectEntry {
    int id;
    std::string path;   // "objects[3]"
    std::size_t index;  // 3
};

// The fields after "id" and "name" fall in two kinds: those that name other
// objects ("contents", "archetype", "metaproperties"), which can be read
// only once every object of the section is known, and the object's own
// ("scripts", "properties", "note"), which can be read at once.
enum class ObjectFieldKind { Own, NamingObjects };

// Reads one field's value (at `path`) for `entry`. Throws MissionError.
typedef void (*tObjectFieldReader)(const Json& value, const std::string& path, const ObjectEntry& entry,
                                   MissionContext& context);

// Reads the fields of `fields` of `kind` for `entry`, in the table's
// order, those before the table's row `before` only (kObjectFieldRows: all);
// with kind Own also refuses any field it does not know, as if it were the
// table's last row. On a throw, *failedRow is the row that threw (the last
// row + 1 for an unknown field). Returns whether `fields` has a field of
// the other kind. REQUIRES: for NamingObjects, every object of the section
// is in the world with its id and name.
extern const std::size_t kObjectFieldRows;
bool ReadObjectFields(JsonFields& fields, const ObjectEntry& entry, MissionContext& context, ObjectFieldKind kind,
                      std::size_t before, std::size_t* failedRow);

// Reads the "objects" section: each object's id and name, and its own
// fields, as the object comes (element by element from the parser, so the
// section never sits in memory whole); the fields that name objects once
// every object is known (Finish). The errors are those, and in the order,
// of a reading in two passes over the whole section (every id and name,
// then every object's fields in table order, then loops): each is kept,
// not thrown, until Finish, since a syntax error later in the file comes
// first. Keeps only the entries of objects that name others, until Finish.
class ObjectsReader {
public:
    ObjectsReader(MissionContext& context, std::string path);
    // The section's element `index`. Throws nothing the mission causes.
    void Take(std::size_t index, Json element);
    // Reads what was left for later; throws the section's first error.
    void Finish();

    // An inheritance that the reader of "archetype" (item -1) or of
    // "metaproperties" (item i) found: checked for loops in Finish.
    void Inherit(const ObjectEntry& entry, int item, int ancestor);

private:
    struct Later {
        std::size_t index;  // in the section
        ObjectEntry entry;
        Json element;
    };
    struct Place {  // of an inheritance, for its error
        std::size_t later;
        int item;
    };
    void ReadIdAndName(JsonFields& fields);
    void RefuseInheritanceLoops() const;

    MissionContext& m_context;
    std::string m_path;
    std::optional<MissionError> m_idOrNameError;             // the first, which comes before any other
    std::optional<MissionError> m_fieldError;                // the first of the objects' own fields
    std::size_t m_fieldErrorIndex = 0, m_fieldErrorRow = 0;  // where it was met
    std::vector<Later> m_later;                              // objects with fields that name objects
    std::vector<sim::InheritanceEdge> m_inheritance;         // in reading order
    std::vector<Place> m_inheritancePlaces;
    std::size_t m_reading = 0;  // the entry of m_later being read
};

// Refuses containment that loops (an object inside itself, directly or
// through others), naming the "contents" item that closes the loop. Cost:
// linear in the objects and their contents. REQUIRES: `entries` are every
// object of the section, their fields read. (object_contents.cpp)
void RefuseContainmentLoops(const std::vector<ObjectEntry>& entries, const sim::World& world);

// The readers of more than a few lines, each in its object_<field>.cpp.
void ReadObjectContents(const Json& value, const std::string& path, const ObjectEntry& entry, MissionContext& context);
void ReadObjectProperties(const Json& value, const std::string& path, const ObjectEntry& entry,
                          MissionContext& context);
void ReadObjectArchetype(const Json& value, const std::string& path, const ObjectEntry& entry, MissionContext& context);
void ReadObjectMetaproperties(const Json& value, const std::string& path, const ObjectEntry& entry,
                              MissionContext& context);

}  // namespace brackle_sim

#endif
