#include "sim/managers/trait_manager.h"

#include <memory>

#include "sim/object_model.h"

namespace sim {

IObjectQuery* BRK_CALL SimTraitManager::Query(int obj, uint32_t type) {
    if (CalledAfterRelease("Query")) return nullptr;
    if (answerNull) return nullptr;
    std::vector<int> objects;
    if (type == kTraitQueryAncestors) {
        objects = DirectAncestors(Host().world, obj);
    } else if (type == kTraitQueryAllAncestors) {
        objects = SelfAndAllAncestors(Host().world, obj);
    } else {
        return nullptr;
    }
    ++queriesMade;
    Ledger::OperationScope operation(Host().ledger, "ITraitManager", "Query");
    // Owned here until the module's reference is recorded: a failed record
    // (out of memory) must not leave the query behind.
    std::unique_ptr<SimObjectQuery> query(new SimObjectQuery(Host(), std::move(objects)));
    query->AddRef();
    return query.release();
}

void InstallTraitManager(SimHost& host) { host.InstallManager<SimTraitManager>(IID_ITraitManager); }

}  // namespace sim
