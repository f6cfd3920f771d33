// The containment system: walks an object's contents in the world's
// containment order (WorldObject::contents), from a snapshot taken at the
// start.
//
// IterStart on a container without contents (or an unknown object) answers
// null: there is no record for an empty container. Otherwise the record
// visits the first contained object; IterNext moves on (1) or, at the end,
// answers 0 and leaves the record on the last object. IterEnd frees the
// record (null is allowed). Open iterations are counted in the ledger under
// "IContainSys iteration", so one never ended shows as unbalanced; ending a
// record this system did not hand out is recorded as a ledger problem.
#ifndef BRACKLE_SIM_MANAGERS_CONTAIN_SYS_H
#define BRACKLE_SIM_MANAGERS_CONTAIN_SYS_H

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/managers/contain_sys.h"
#include "sim/core_objects.h"

namespace sim {

class SimContainSys : public SimManagerObject<IContainSys> {
public:
    static constexpr const char* kIterationLedgerName = "IContainSys iteration";

    explicit SimContainSys(SimHost& host) : SimManagerObject(host) {}
    ~SimContainSys() override;

    sContainIter* BRK_CALL IterStart(int container) override;
    int BRK_CALL IterNext(sContainIter* iter) override;
    void BRK_CALL IterEnd(sContainIter* iter) override;

private:
    struct Iteration {
        sContainIter record{};  // first, so the record's address is the iteration's
        std::vector<int> contents;
        std::size_t position = 0;
        LedgerHolder held;  // the iteration's one reference, with its origin
    };
    Iteration* Lookup(sContainIter* iter);
    const std::string m_iterationName = kIterationLedgerName;
    std::vector<std::unique_ptr<Iteration>> m_open;
};

void InstallContainSys(SimHost& host);

}  // namespace sim

#endif
