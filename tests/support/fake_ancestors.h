// A trait manager for link tests whose ancestor query lists exactly the
// objects a test gives, in the test's order, so that tests of the
// ancestor-walking link operations state the walk they expect instead of
// depending on the simulated inheritance. An object with no entry gets no
// query (null). Installed over whatever trait manager the host has.
#ifndef BRACKLE_TESTS_SUPPORT_FAKE_ANCESTORS_H
#define BRACKLE_TESTS_SUPPORT_FAKE_ANCESTORS_H

#include <cstdint>
#include <map>
#include <vector>

#include "host/managers/trait_manager.h"
#include "sim/core_objects.h"

class FakeObjectQuery : public sim::SimComObject<IObjectQuery> {
public:
    FakeObjectQuery(sim::SimHost& host, std::vector<int> objects)
        : SimComObject(host, sim::Lifetime::Transient), m_objects(std::move(objects)) {}
    int BRK_CALL Done() override { return m_position >= m_objects.size() ? 1 : 0; }
    int BRK_CALL Object() override { return m_position < m_objects.size() ? m_objects[m_position] : 0; }
    tResult BRK_CALL Next() override {
        if (m_position < m_objects.size()) ++m_position;
        return kS_OK;
    }

private:
    std::vector<int> m_objects;
    std::size_t m_position = 0;
};

class FakeTraitManager : public sim::SimManagerObject<ITraitManager> {
public:
    explicit FakeTraitManager(sim::SimHost& host) : SimManagerObject(host) {}

    IObjectQuery* BRK_CALL Query(int obj, uint32_t type) override {
        queryTypes.push_back(type);
        auto found = ancestors.find(obj);
        if (found == ancestors.end()) return nullptr;
        auto* query = new FakeObjectQuery(Host(), found->second);
        query->AddRef();
        return query;
    }
    BRK_IMPLEMENT_UNUSED_SLOT(4)
    BRK_IMPLEMENT_UNUSED_SLOT(5)
    BRK_IMPLEMENT_UNUSED_SLOT(6)
    BRK_IMPLEMENT_UNUSED_SLOT(7)
    BRK_IMPLEMENT_UNUSED_SLOT(8)
    BRK_IMPLEMENT_UNUSED_SLOT(9)
    BRK_IMPLEMENT_UNUSED_SLOT(10)
    BRK_IMPLEMENT_UNUSED_SLOT(11)
    BRK_IMPLEMENT_UNUSED_SLOT(12)
    BRK_IMPLEMENT_UNUSED_SLOT(13)
    BRK_IMPLEMENT_UNUSED_SLOT(14)
    BRK_IMPLEMENT_UNUSED_SLOT(15)
    BRK_IMPLEMENT_UNUSED_SLOT(16)
    BRK_IMPLEMENT_UNUSED_SLOT(17)
    BRK_IMPLEMENT_UNUSED_SLOT(18)
    BRK_IMPLEMENT_UNUSED_SLOT(19)

    // The objects each object's ancestor query yields, in order.
    std::map<int, std::vector<int>> ancestors;
    // The query type of every call.
    std::vector<uint32_t> queryTypes;
};

#endif
