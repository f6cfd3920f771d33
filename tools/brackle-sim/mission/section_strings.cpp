// "strings": string tables by resolved name ("books/Letter" is what the
// table "..\books\Letter" of the folder "strings" resolves to), each a map
// of keys to texts. Table names and keys are compared without regard to
// case, so two that differ only in letter case are refused.
#include "tools/brackle-sim/mission/sections.h"
#include "sim/host.h"

namespace brackle_sim {

void ReadStringsSection(const Json& value, const std::string& path, MissionContext& context) {
    ReadObject(value, path);
    for (auto table = value.begin(); table != value.end(); ++table) {
        const std::string tablePath = MemberPath(path, table.key());
        if (table.key().empty()) throw MissionError(path, "a string table needs a name");
        ReadObject(table.value(), tablePath);
        auto& tables = context.host.world.stringTables;
        const auto twin = tables.find(table.key());
        if (twin != tables.end()) throw CaseTwinError(tablePath, "string tables", table.key(), twin->first);
        auto& entries = tables[table.key()];
        for (auto entry = table.value().begin(); entry != table.value().end(); ++entry) {
            const std::string entryPath = MemberPath(tablePath, entry.key());
            const auto added = entries.emplace(entry.key(), ReadString(entry.value(), entryPath));
            if (!added.second) throw CaseTwinError(entryPath, "keys", entry.key(), added.first->first);
        }
    }
}

}  // namespace brackle_sim
