// A trait manager for link tests whose ancestor query lists exactly the
// objects a test gives, in the test's order, so that tests of the
// ancestor-walking link operations state the walk they expect instead of
// depending on the simulated inheritance. An object with no entry gets no
// query (null). It is the simulated trait manager with its one query
// replaced; installed over whatever trait manager the host has.
#ifndef BRACKLE_TESTS_SUPPORT_FAKE_ANCESTORS_H
#define BRACKLE_TESTS_SUPPORT_FAKE_ANCESTORS_H

#include <cstdint>
#include <map>
#include <vector>

#include "sim/managers/trait_manager.h"

class FakeTraitManager : public sim::SimTraitManager {
public:
    explicit FakeTraitManager(sim::SimHost& host) : SimTraitManager(host) {}

    IObjectQuery* BRK_CALL Query(int obj, uint32_t type) override {
        queryTypes.push_back(type);
        auto found = ancestors.find(obj);
        if (found == ancestors.end()) return nullptr;
        auto* query = new sim::SimObjectQuery(Host(), found->second);
        query->AddRef();
        return query;
    }

    // The objects each object's ancestor query yields, in order.
    std::map<int, std::vector<int>> ancestors;
    // The query type of every call.
    std::vector<uint32_t> queryTypes;
};

#endif
