// An object's "properties": its own property values by name (such as
// "Book" and "BookArt"): a text, an integer or a floating-point number.
// The engine compares property names without regard to case, so two names
// that differ only in letter case are one property given twice: refused.
// "DesignNote" takes only a text, as the object's "note" field does.
#include "tools/brackle-sim/mission/object_fields.h"
#include "sim/host.h"
#include "sim/managers/property_manager.h"

namespace brackle_sim {

void ReadObjectProperties(const Json& value, const std::string& path, const ObjectEntry& entry,
                          MissionContext& context) {
    ReadObject(value, path);
    sim::WorldObject& object = context.host.world.Ensure(entry.id);
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string itemPath = MemberPath(path, it.key());
        if (it.key().empty()) throw MissionError(path, "a property needs a name");
        sim::PropertyValue property;
        if (EqualNoCase(it.key(), sim::kDesignNoteProperty)) {
            // The note is a text, however it is given (as "note" too).
            property.type = kMT_String;
            property.text = ReadString(it.value(), itemPath);
        } else if (it.value().is_string()) {
            property.type = kMT_String;
            property.text = it.value().get<std::string>();
        } else if (it.value().is_number_integer()) {
            property.type = kMT_Int;
            property.intValue = ReadInt32(it.value(), itemPath);
        } else if (it.value().is_number_float()) {
            property.type = kMT_Float;
            property.floatValue = it.value().get<float>();
        } else {
            throw MissionError(itemPath, "expected a text or a number, found " + DescribeJsonType(it.value()));
        }
        const auto added = object.properties.emplace(it.key(), property);
        if (!added.second) throw CaseTwinError(itemPath, "properties", it.key(), added.first->first);
    }
}

}  // namespace brackle_sim
