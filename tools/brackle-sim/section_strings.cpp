// "strings": string tables by resolved name ("books/Letter" is what the
// table "..\books\Letter" of the folder "strings" resolves to), each a map
// of keys to texts. Table names and keys are compared without regard to case.
#include "sections.h"
#include "sim/host.h"

namespace brackle_sim {

void ReadStringsSection(const Json& value, const std::string& path, MissionContext& context) {
    ReadObject(value, path);
    for (auto table = value.begin(); table != value.end(); ++table) {
        const std::string tablePath = MemberPath(path, table.key());
        if (table.key().empty()) throw MissionError(path, "a string table needs a name");
        ReadObject(table.value(), tablePath);
        auto& entries = context.host.world.stringTables[table.key()];
        for (auto entry = table.value().begin(); entry != table.value().end(); ++entry) {
            entries[entry.key()] = ReadString(entry.value(), MemberPath(tablePath, entry.key()));
        }
    }
}

}  // namespace brackle_sim
