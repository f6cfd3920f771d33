// The table of an object's fields after "id" and "name", with the readers
// that take a few lines each.
#include "tools/brackle-sim/mission/object_fields.h"
#include "sim/host.h"
#include "sim/managers/property_manager.h"

namespace brackle_sim {

namespace {

// "scripts": the script classes the host creates for the object, in order.
// Whether the module offers them is checked once it is loaded.
void ReadObjectScripts(const Json& value, const std::string& path, const ObjectEntry& entry, MissionContext& context) {
    ReadArray(value, path);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string itemPath = IndexPath(path, i);
        std::string className = ReadString(value[i], itemPath);
        if (className.empty()) throw MissionError(itemPath, "a script class needs a name");
        const auto known = context.scriptClasses.emplace(className, context.mission.scriptClasses.size());
        if (known.second) context.mission.scriptClasses.push_back(std::move(className));
        context.mission.scripts.push_back(ScriptPlacement{
            entry.id, known.first->second, static_cast<uint32_t>(entry.index), static_cast<uint32_t>(i)});
    }
}

// "note": the object's own "DesignNote" text, as a level designer writes
// it. Any text is accepted: "brackle-sim note" tells how the module reads
// it. ("properties" may give the same text as "DesignNote"; one object may
// not use both.)
void ReadObjectNote(const Json& value, const std::string& path, const ObjectEntry& entry, MissionContext& context) {
    sim::PropertyValue note;
    note.type = kMT_String;
    note.text = ReadString(value, path);
    auto& properties = context.host.world.Find(entry.id)->properties;
    if (properties.count(sim::kDesignNoteProperty) != 0) {
        throw MissionError(path, "the note is given twice (also as \"DesignNote\" in \"properties\")");
    }
    properties[sim::kDesignNoteProperty] = note;
}

struct ObjectFieldReader {
    const char* name;
    tObjectFieldReader read;
    ObjectFieldKind kind;
};

const ObjectFieldReader kObjectFields[] = {
    {"scripts", &ReadObjectScripts, ObjectFieldKind::Own},
    {"contents", &ReadObjectContents, ObjectFieldKind::NamingObjects},
    {"properties", &ReadObjectProperties, ObjectFieldKind::Own},
    {"archetype", &ReadObjectArchetype, ObjectFieldKind::NamingObjects},
    {"metaproperties", &ReadObjectMetaproperties, ObjectFieldKind::NamingObjects},
    {"note", &ReadObjectNote, ObjectFieldKind::Own},
};

}  // namespace

const std::size_t kObjectFieldRows = sizeof kObjectFields / sizeof kObjectFields[0];

bool ReadObjectFields(JsonFields& fields, const ObjectEntry& entry, MissionContext& context, ObjectFieldKind kind,
                      std::size_t before, std::size_t* failedRow) {
    bool otherKind = false;
    for (std::size_t row = 0; row < kObjectFieldRows && row < before; ++row) {
        const ObjectFieldReader& reader = kObjectFields[row];
        const Json* field = fields.Take(reader.name);
        if (field == nullptr) continue;
        if (reader.kind != kind) {
            otherKind = true;
            continue;
        }
        *failedRow = row;
        reader.read(*field, fields.PathOf(reader.name), entry, context);
    }
    if (kind == ObjectFieldKind::Own) {
        *failedRow = kObjectFieldRows;
        fields.Finish();
    }
    return otherKind;
}

}  // namespace brackle_sim
