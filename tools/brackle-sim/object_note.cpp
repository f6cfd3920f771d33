// An object's "note": its own "DesignNote" text, as a level designer
// writes it. Any text is accepted: "brackle-sim note" tells how the
// module reads it. ("properties" may give the same text as "DesignNote";
// one object may not use both.)
#include "object_fields.h"
#include "sim/host.h"
#include "sim/services/property_manager.h"

namespace brackle_sim {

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

}  // namespace brackle_sim
