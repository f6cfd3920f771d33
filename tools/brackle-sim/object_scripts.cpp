// An object's "scripts": the script classes the host creates for it, in
// order. Whether the module offers them is checked once it is loaded.
#include "object_fields.h"

namespace brackle_sim {

void ReadObjectScripts(const Json& value, const std::string& path, const ObjectEntry& entry, MissionContext& context) {
    ReadArray(value, path);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string itemPath = IndexPath(path, i);
        std::string className = ReadString(value[i], itemPath);
        if (className.empty()) throw MissionError(itemPath, "a script class needs a name");
        context.mission.scripts.push_back(ScriptPlacement{entry.id, std::move(className), itemPath});
    }
}

}  // namespace brackle_sim
