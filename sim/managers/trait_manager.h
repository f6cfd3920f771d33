// The trait manager: the engine's inheritance, answered with object queries.
//
// Query types (the objects an object query yields, in this order):
//  - 1 (kTraitQueryAncestors): the objects `obj` inherits from directly,
//    metaproperties most recently added first, then the archetype. Never
//    `obj` itself.
//  - 0x80000001 (kTraitQueryAllAncestors): `obj` itself first, then every
//    object it inherits from, transitively, depth first in the order of
//    type 1, each once (sim/object_model.h).
//  - any other type: no query (null).
// Each query is a transient object: handed out with one reference, given
// to the host's keeping by its last Release (sim/com_object.h). Its list is fixed when it is made; later changes of
// the inheritance do not reach it.
#ifndef BRACKLE_SIM_MANAGERS_TRAIT_MANAGER_H
#define BRACKLE_SIM_MANAGERS_TRAIT_MANAGER_H

#include <vector>

#include "host/managers/trait_manager.h"
#include "sim/core_objects.h"

namespace sim {

// A walk over a fixed list of object ids.
class SimObjectQuery : public SimComObject<IObjectQuery> {
public:
    SimObjectQuery(SimHost& host, std::vector<int> objects)
        : SimComObject(host, Lifetime::Transient), m_objects(std::move(objects)) {}

    int BRK_CALL Done() override {
        if (CalledAfterRelease("Done")) return 1;
        return m_index >= m_objects.size() ? 1 : 0;
    }
    int BRK_CALL Object() override {
        if (CalledAfterRelease("Object")) return 0;
        return m_index < m_objects.size() ? m_objects[m_index] : 0;
    }
    tResult BRK_CALL Next() override {
        if (CalledAfterRelease("Next")) return kE_FAIL;
        if (m_index < m_objects.size()) ++m_index;
        return kS_OK;
    }

private:
    std::vector<int> m_objects;
    size_t m_index = 0;
};

class SimTraitManager : public SimManagerObject<ITraitManager> {
public:
    explicit SimTraitManager(SimHost& host) : SimManagerObject(host) {}

    IObjectQuery* BRK_CALL Query(int obj, uint32_t type) override;

    // Test switch: every query answers null, as a host may.
    bool answerNull = false;
    // Queries handed out so far (to prove a lookup asked, or did not).
    int queriesMade = 0;
};

void InstallTraitManager(SimHost& host);

}  // namespace sim

#endif
