/*
 * Hands out walks over a container's contents, each an Iteration kept in m_open and known to the
 * caller by the address of its record. IterStart copies the list and opens the entry, IterNext
 * moves a position through that copy, and IterEnd reports the release to the ledger and frees the
 * entry. The later calls find the entry by comparing addresses, so a pointer that matches no entry
 * is not dereferenced.
 */
#include "sim/managers/contain_sys.h"

namespace sim {

SimContainSys::~SimContainSys() = default;

SimContainSys::Iteration* SimContainSys::Lookup(sContainIter* iter) {
    for (auto& open : m_open) {
        if (&open->record == iter) return open.get();
    }
    return nullptr;
}

sContainIter* BRK_CALL SimContainSys::IterStart(int container) {
    if (CalledAfterRelease("IterStart")) return nullptr;
    const WorldObject* object = Host().world.Find(container);
    if (object == nullptr || object->contents.empty()) return nullptr;
    auto iteration = std::make_unique<Iteration>();
    iteration->contents = object->contents;
    iteration->record.object = iteration->contents.front();
    // Taken before the move below: moving the unique_ptr leaves the Iteration where it is, so this
    // address stays valid while m_open grows.
    sContainIter* record = &iteration->record;
    // Room first: a list that failed to grow after the reference was
    // recorded would leave a count the module never made.
    m_open.push_back(nullptr);
    Ledger::OperationScope operation(Host().ledger, "IContainSys", "IterStart");
    try {
        Host().ledger.Acquired(m_iterationName, iteration->held);
    } catch (...) {
        // Takes the empty slot out again, as Lookup and IterEnd expect each entry to point at an
        // Iteration.
        m_open.pop_back();
        throw;
    }
    m_open.back() = std::move(iteration);
    return record;
}

int BRK_CALL SimContainSys::IterNext(sContainIter* iter) {
    if (CalledAfterRelease("IterNext")) return 0;
    Iteration* iteration = Lookup(iter);
    // Tested before moving: with 3 objects, position 2 gives 2 + 1 >= 3 and answers 0.
    if (iteration == nullptr || iteration->position + 1 >= iteration->contents.size()) return 0;
    ++iteration->position;
    iteration->record.object = iteration->contents[iteration->position];
    return 1;
}

void BRK_CALL SimContainSys::IterEnd(sContainIter* iter) {
    if (CalledAfterRelease("IterEnd")) return;
    if (iter == nullptr) return;
    for (auto it = m_open.begin(); it != m_open.end(); ++it) {
        if (&(*it)->record == iter) {
            // Must come before the erase, which destroys the holder along with its Iteration.
            Host().ledger.Released(m_iterationName, (*it)->held);
            m_open.erase(it);
            return;
        }
    }
    Host().ledger.AddProblem("IContainSys: end of an iteration it did not start");
}

void InstallContainSys(SimHost& host) { host.InstallManager<SimContainSys>(IID_IContainSys); }

}  // namespace sim
