// An object's "note": its own "DesignNote" text, as a level designer
// writes it. Any text is accepted: "brackle-sim note" tells how the
// module reads it.
#include "object_fields.h"
#include "sim/host.h"
#include "sim/services/property_manager.h"

namespace brackle_sim {

void ReadObjectNote(const Json& value, const std::string& path, const ObjectEntry& entry, MissionContext& context) {
    sim::PropertyValue note;
    note.type = kMT_String;
    note.text = ReadString(value, path);
    context.host.world.Find(entry.id)->properties[sim::kDesignNoteProperty] = note;
}

}  // namespace brackle_sim
