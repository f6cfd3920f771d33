// Fixture for link tests: the library fixture plus a small world of links
// whose ids are their creation numbers (L1 is id 1, L2 id 2, ...), and a
// trait manager whose ancestor walks the test states.
//
//   flavor "Route" (text data), "Other" (text data)
//   L1  10 -> 20  Route "Alpha"       L6  10 -> 20  Other "alpha"
//   L2  10 -> 21  Route "beta"        L7 100 -> 20  Route "alpha"
//   L3  10 -> 20  Route "ALPHA"       L8 100 -> 20  Route "delta"
//   L4  10 -> 22  Route (no data)     L9 200 -> 20  Route "alpha"
//   L5  10 -> 20  Route "Alphabet"
//   ancestor walks: 10: 10, 100, 200    11: 11, 100, 200
#ifndef BRACKLE_TESTS_SUPPORT_LINK_WORLD_FIXTURE_H
#define BRACKLE_TESTS_SUPPORT_LINK_WORLD_FIXTURE_H

#include "sim/services/data_srv.h"
#include "tests/support/fake_ancestors.h"
#include "tests/support/library_fixture.h"

class LinkWorldTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        sim::World& world = host.world;
        route = world.AddFlavor("Route");
        other = world.AddFlavor("Other");
        world.AddTextLink(route, 10, 20, "Alpha");
        world.AddTextLink(route, 10, 21, "beta");
        world.AddTextLink(route, 10, 20, "ALPHA");
        world.AddLink(route, 10, 22);
        world.AddTextLink(route, 10, 20, "Alphabet");
        world.AddTextLink(other, 10, 20, "alpha");
        world.AddTextLink(route, 100, 20, "alpha");
        world.AddTextLink(route, 100, 20, "delta");
        world.AddTextLink(route, 200, 20, "alpha");
        traits = &host.InstallManager<FakeTraitManager>(IID_ITraitManager);
        traits->ancestors[10] = {10, 100, 200};
        traits->ancestors[11] = {11, 100, 200};
    }

    sim::SimDataSrv& Data() { return *host.Service<sim::SimDataSrv>(); }
    void QueueDraws(std::initializer_list<int> draws) { Data().queuedDraws.assign(draws); }

    // The record the world would give for link `id`.
    sLink RecordOf(int id) {
        const sim::WorldLink* link = host.world.FindLink(id);
        sLink record{};
        if (link != nullptr) {
            record.sourceObj = link->source;
            record.destObj = link->dest;
            record.kind = static_cast<int16_t>(link->flavor);
        }
        return record;
    }

    int route = 0;
    int other = 0;
    FakeTraitManager* traits = nullptr;
};

// An out record no operation would write: tells "left alone" from "written".
inline sLink UntouchedRecord() { return sLink{-5, -6, -7, 0}; }

inline bool SameRecord(const sLink& a, const sLink& b) {
    return a.sourceObj == b.sourceObj && a.destObj == b.destObj && a.kind == b.kind;
}

#endif
