// The simulated quest service: the mission's named integer variables, kept
// in world.quests. Names are case-sensitive, as the engine keeps them.
// Every write is recorded on the timeline as a "quest-set" event (variable
// name in `text`, value in `value`), so a trial shows what a script changed;
// every test as "quest-test" (`value` 1 when it exists) and every read as
// "quest-get" (`value` the answer), so it shows what a script was told;
// for a name that does not exist, args[0] is the variable whose name
// differs only in letter case, when there is one.
// Every name asked is kept in `asked`, with how (tested: Exists, read: Get,
// written: Set), once per name, so a check can hold what a script asked
// against what its class declares.
// The third argument of the latest write is kept for tests (the engine's
// meaning of it is its own; the module always passes 0).
#ifndef BRACKLE_SIM_SERVICES_QUEST_SRV_H
#define BRACKLE_SIM_SERVICES_QUEST_SRV_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "host/services/quest_srv.h"
#include "sim/com_object.h"

namespace sim {

class SimQuestSrv : public SimComObject<IQuestSrv> {
public:
    explicit SimQuestSrv(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}

    // Creates or overwrites the variable and keeps `flags` in lastSetFlags;
    // `flags` changes nothing else. A null name is refused with E_FAIL and
    // records nothing.
    tResult BRK_CALL Set(const char* name, int value, int flags) override;
    // The variable's value, 0 when it does not exist (or the name is null).
    int BRK_CALL Get(const char* name) override;
    // 1 when the variable exists, else 0.
    int BRK_CALL Exists(const char* name) override;

    // The third argument of the latest accepted Set; empty before any.
    std::optional<int> lastSetFlags;

    // How each name was asked, or'ed: kAskedTested, kAskedRead, kAskedWritten.
    enum : uint8_t { kAskedTested = 1, kAskedRead = 2, kAskedWritten = 4 };
    std::map<std::string, uint8_t> asked;
};

void InstallQuestSrv(SimHost& host);

}  // namespace sim

#endif
