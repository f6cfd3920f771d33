// The data service: string tables and a reproducible random integer.
//
// String lookup: the table name is resolved against the folder as a path
// ("strings" + "..\books\Letter" gives "books/Letter": backslashes read as
// slashes, ".." drops the previous part) and looked up, with the key,
// without regard to case in the world's string tables. The answer (the
// entry, or a copy of the default) is host-allocated text; when the
// allocator fails the result is left as it was and the answer is E_FAIL.
// Every lookup is recorded in `lookups`.
//
// Random integer: draws from a fixed-seed generator (the same sequence on
// every run and build), low + (draw mod (high - low + 1)); high < low gives
// low. A test can queue the next answers in `queuedDraws`, which are given
// as they are, in order, even outside the bounds. Every call's bounds are
// recorded in `randCalls`.
#ifndef BRACKLE_SIM_SERVICES_DATA_SRV_H
#define BRACKLE_SIM_SERVICES_DATA_SRV_H

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "host/services/data_srv.h"
#include "sim/com_object.h"

namespace sim {

class SimDataSrv : public SimComObject<IDataSrv> {
public:
    static constexpr uint32_t kDefaultSeed = 20261215u;

    explicit SimDataSrv(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}

    tResult BRK_CALL GetString(cScrStr& result, const char* table, const char* key, const char* defaultText,
                               const char* folder) override;
    int BRK_CALL RandInt(int low, int high) override;

    // Restarts the generator's sequence.
    void Seed(uint32_t seed) { m_state = seed; }

    struct StringLookup {
        std::string table, key, defaultText, folder;
    };
    std::vector<StringLookup> lookups;
    std::deque<int> queuedDraws;
    std::vector<std::pair<int, int>> randCalls;  // (low, high) of each call

private:
    uint32_t NextDraw();
    uint32_t m_state = kDefaultSeed;
};

// "strings" + "..\books\Letter" -> "books/Letter" (see above).
std::string ResolveStringTable(const std::string& folder, const std::string& table);

void InstallDataSrv(SimHost& host);

}  // namespace sim

#endif
