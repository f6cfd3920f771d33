/*
 * Walks a container's contents and stops at the first object that inherits from the archetype,
 * with a scope guard closing the walk.
 */
#include "lib/links/possessions.h"

#include "host/managers/contain_sys.h"
#include "host/service_access.h"
#include "host/services/object_srv.h"

namespace {

// Ends the containment iteration it holds (also a null one) on every path.
class cContainIteration {
public:
    cContainIteration(IContainSys& contains, int container)
        : m_contains(contains), m_record(contains.IterStart(container)) {}
    ~cContainIteration() { m_contains.IterEnd(m_record); }
    // A copy would hold the same record and end the iteration twice.
    cContainIteration(const cContainIteration&) = delete;
    cContainIteration& operator=(const cContainIteration&) = delete;

    sContainIter* Record() const { return m_record; }

private:
    IContainSys& m_contains;
    sContainIter* m_record;
};

}  // namespace

int GetSinglePossession(int container, int archetype) {
    cComRef<IObjectSrv> objects = GetScriptService<IObjectSrv>();
    cComRef<IContainSys> contains = QueryManager<IContainSys>();
    // Declared after contains, so it is destroyed first and IterEnd runs while that reference is
    // still held.
    cContainIteration iteration(*contains.get(), container);
    if (iteration.Record() == nullptr) return 0;
    // The record already stands on an object after IterStart, so it is tested before the first
    // IterNext.
    do {
        const int object = iteration.Record()->object;
        true_bool descends;
        if (objects->InheritsFrom(descends, object, archetype)) return object;
    } while (contains->IterNext(iteration.Record()) != 0);
    return 0;
}
