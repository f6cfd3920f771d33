/*
 * Answers string lookups from the world's tables and random draws from a small generator or a
 * test's queue, noting each call that passes the guards. GetString normalises the table path,
 * picks the entry or the default and hands over a host-allocated copy. RandInt prefers queued
 * answers and otherwise maps NextDraw onto the requested range.
 */
#include "sim/services/data_srv.h"

#include <cstring>

namespace sim {

std::string ResolveStringTable(const std::string& folder, const std::string& table) {
    std::vector<std::string> parts;
    std::string part;
    const std::string path = folder + "/" + table;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        // One step past the end reads as a slash, which flushes the last part through the same
        // code as the others.
        const char c = i < path.size() ? path[i] : '/';
        if (c != '/' && c != '\\') {
            part += c;
            continue;
        }
        if (part == "..") {
            // A ".." with nothing left to drop is ignored: "a" with "../../b" gives "b".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    std::string resolved;
    for (const auto& each : parts) resolved += (resolved.empty() ? "" : "/") + each;
    return resolved;
}

tResult BRK_CALL SimDataSrv::GetString(cScrStr& result, const char* table, const char* key, const char* defaultText,
                                       const char* folder) {
    if (CalledAfterRelease("GetString") || GivenFreedText("GetString", {table, key, defaultText, folder}))
        return kE_FAIL;
    const std::string tableText = table ? table : "";
    const std::string keyText = key ? key : "";
    const std::string defaultCopy = defaultText ? defaultText : "";
    const std::string folderText = folder ? folder : "";
    // Recorded before the search, so lookups that fall back to the default or fail to allocate are
    // listed too.
    lookups.push_back(StringLookup{tableText, keyText, defaultCopy, folderText});

    const std::string* answer = &defaultCopy;
    const auto& tables = Host().world.stringTables;
    auto foundTable = tables.find(ResolveStringTable(folderText, tableText));
    if (foundTable != tables.end()) {
        auto foundEntry = foundTable->second.find(keyText);
        if (foundEntry != foundTable->second.end()) answer = &foundEntry->second;
    }
    Ledger::OperationScope operation(Host().ledger, "IDataSrv", "GetString");
    char* text = Host().AllocText(*answer);
    if (text == nullptr) return kE_FAIL;
    // The holder is one pointer on the wire; the host writes it as such
    // (its inline members belong to the module, which the host does not link).
    static_assert(sizeof(cScrStr) == sizeof(char*), "cScrStr is one pointer");
    std::memcpy(static_cast<void*>(&result), &text, sizeof text);
    return kS_OK;
}

uint32_t SimDataSrv::NextDraw() {
    // xorshift32: tiny, the same on every platform and build.
    uint32_t x = m_state == 0 ? kDefaultSeed : m_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_state = x;
    return x;
}

int BRK_CALL SimDataSrv::RandInt(int low, int high) {
    if (CalledAfterRelease("RandInt")) return 0;
    randCalls.emplace_back(low, high);
    // A queued answer leaves the generator's state as it was.
    if (!queuedDraws.empty()) {
        const int draw = queuedDraws.front();
        queuedDraws.pop_front();
        return draw;
    }
    if (high <= low) return low;
    // Computed in 64 bits because the full int range spans 2^32 values, one more than 32 bits
    // hold. For 3 to 7 the span is 5, and a draw of 12 gives 3 + 2 = 5.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(NextDraw() % span));
}

void InstallDataSrv(SimHost& host) { host.InstallService<SimDataSrv>(IID_IDataScriptService); }

}  // namespace sim
