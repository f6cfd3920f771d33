// The simulated host's link, data and containment services: the behaviour
// the library relies on and the sim documents (walks that survive removal,
// string-table resolution, reproducible and queued draws, containment
// iteration, link data read back as values).
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/com_ref.h"
#include "host/managers/contain_sys.h"
#include "host/managers/link_manager.h"
#include "host/multi_parm.h"
#include "host/scr_str.h"
#include "host/service_access.h"
#include "host/services/data_srv.h"
#include "host/services/link_srv.h"
#include "host/services/link_tools_srv.h"
#include "sim/managers/link_query.h"
#include "sim/services/data_srv.h"
#include "tests/support/library_fixture.h"

namespace {

// Gives each test four text links of one flavor from object 10 to objects 1 to 4, carrying "d1" to
// "d4". In the fresh world their link ids come out as 1 to 4 too, which the tests below use as
// literals.
class SimLinksTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        flavor = host.world.AddFlavor("Route");
        for (int dest = 1; dest <= 4; ++dest) host.world.AddTextLink(flavor, 10, dest, "d" + std::to_string(dest));
    }
    int flavor = 0;
};

// Changes the links in three ways in the middle of a walk. At link 1 a link is added, at link 2
// both link 2 and link 3 are removed, and the walk then steps straight to 4. The added link never
// shows up, so the visited ids are 1, 2, 4.
TEST_F(SimLinksTest, RemovingTheCurrentLinkLetsTheWalkGoOn) {
    cComRef<ILinkSrv> links = GetScriptService<ILinkSrv>();
    cComRef<ILinkManager> manager = QueryManager<ILinkManager>();
    std::vector<int> visited;
    {
        linkset set;
        // A destination of 0 matches links to any object, so all four links from object 10 are
        // listed.
        links->GetAll(set, flavor, 10, 0);
        for (; set.AnyLinksLeft(); set.query->Next()) {
            // The id is read before any removal, because the steps below still need it once the
            // current link is gone.
            const tLinkId id = set.query->ID();
            visited.push_back(id);
            if (id == 2) manager->Remove(id);                   // the current link
            if (id == 2) manager->Remove(3);                    // a link not yet reached
            if (id == 1) manager->Add(10, 9, flavor, nullptr);  // added during the walk: not listed
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 4}));
    links.Reset();
    manager.Reset();
}

// The engine's flavors exist in every world, whatever the test or mission
// declares, with the data their links carry in the engine; a name no
// flavor has is answered 0 (every flavor, to the link service) and that
// answer is on the timeline, under the delivery that asked.
TEST_F(LibraryTest, EveryWorldHasTheEnginesFlavorsAndUnknownNamesAreRecorded) {
    struct Engine {
        const char* name;
        sim::LinkDataKind kind;
    };
    const Engine engine[] = {{"ControlDevice", sim::LinkDataKind::None},
                             {"PlayerFactory", sim::LinkDataKind::None},
                             {"ScriptParams", sim::LinkDataKind::Text}};
    cComRef<ILinkToolsSrv> tools = GetScriptService<ILinkToolsSrv>();
    for (const Engine& flavor : engine) {
        const int number = tools->LinkKindNamed(flavor.name);
        EXPECT_NE(number, 0) << flavor.name;
        EXPECT_EQ(host.world.FlavorName(number), flavor.name);
        EXPECT_EQ(host.world.FlavorFormat(number).kind, flavor.kind) << flavor.name;
        // One extra letter turns a known name into an unknown one, for example "ControlDevices",
        // which must answer 0 and leave a record.
        EXPECT_EQ(tools->LinkKindNamed(std::string(flavor.name).append("s").c_str()), 0);
    }
    EXPECT_EQ(tools->LinkKindNamed("controldevice"), tools->LinkKindNamed("ControlDevice"));
    EXPECT_EQ(tools->LinkKindNamed(nullptr), 0);  // every flavor, as asked: nothing to record
    cComRef<ILinkManager> manager = QueryManager<ILinkManager>();
    EXPECT_EQ(manager->GetRelationNamed("LockButtn"), nullptr);
    // A null name is not recorded here either: the list checked below ends with "LockButtn".
    EXPECT_EQ(manager->GetRelationNamed(nullptr), nullptr);

    std::vector<std::string> unknown;
    // The event's text is the name asked for and its first argument the interface that was asked;
    // joined, they show both in one string.
    for (const sim::TimelineEvent& event : host.timeline.OfKind("unknown-flavor")) {
        unknown.push_back(event.text + " " + (event.args.empty() ? "" : event.args[0]));
    }
    EXPECT_EQ(unknown, (std::vector<std::string>{"ControlDevices ILinkToolsSrv", "PlayerFactorys ILinkToolsSrv",
                                                 "ScriptParamss ILinkToolsSrv", "LockButtn ILinkManager"}));
}

// The unknown name's record says what the script got: the answer 0 used
// at once in a link query (the library's way) lists every flavor; not used
// (a KR helper that refuses the name) gives no links. What follows the
// lookup decides; the record stays in its place on the timeline.
TEST_F(LibraryTest, AnUnknownFlavorsRecordSaysWhetherTheAnswerZeroWasUsedAsEveryFlavor) {
    // Both services are fetched before the cases run, since asking for a service between the
    // lookup and the query settles the record, as the fourth case shows.
    cComRef<ILinkToolsSrv> tools = GetScriptService<ILinkToolsSrv>();
    cComRef<ILinkSrv> links = GetScriptService<ILinkSrv>();
    struct Case {
        const char* what;
        std::function<void(int)> next;  // the ask after the lookup, given its answer
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"all-links query",
         [&](int number) {
             linkset set;
             links->GetAll(set, number, 1, 0);
         },
         {"ILinkToolsSrv", sim::kTakenAsEveryFlavor}},
        {"single-link lookup",
         [&](int number) {
             tLinkId id = 0;
             links->GetOne(id, number, 1, 0);
         },
         {"ILinkToolsSrv", sim::kTakenAsEveryFlavor}},
        {"broadcast",
         [&](int number) { links->BroadcastOnAllLinks(1, "TurnOn", number, cMultiParm()); },
         {"ILinkToolsSrv", sim::kTakenAsEveryFlavor}},
        {"another service asked for before a query of every flavor",
         [&](int) {
             // This request comes between the lookup and the query, so the later 0 no longer
             // counts as a use of the lookup's answer and the record keeps the interface name
             // alone.
             cComRef<IDataSrv> data = GetScriptService<IDataSrv>();
             linkset set;
             links->GetAll(set, 0, 1, 0);
         },
         {"ILinkToolsSrv"}},
        {"a screen text",
         [&](int) {
             // Adding any event also settles the held record, which must still be placed ahead of
             // this one.
             sim::TimelineEvent shown;
             shown.kind = "screen";
             host.timeline.Add(shown);
         },
         {"ILinkToolsSrv"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        host.timeline.Clear();
        const int number = tools->LinkKindNamed("Contcat");
        // The record cannot be written at once, because its arguments depend on what the script
        // does next.
        EXPECT_TRUE(host.timeline.Events().empty()) << "held until the next ask";
        each.next(number);
        // Writes out a record that is still held, so that the checks below do not depend on the
        // case's own calls having settled it.
        host.timeline.FlushHeld();
        const std::vector<sim::TimelineEvent> unknown = host.timeline.OfKind("unknown-flavor");
        ASSERT_EQ(unknown.size(), 1u);
        EXPECT_EQ(unknown[0].args, each.args);
        EXPECT_EQ(host.timeline.Events().front().kind, "unknown-flavor") << "before what came after it";
    }
}

// Object 99 has no links, so the set holds no query at all; AnyLinksLeft has to answer false for
// that null query, while calling through set.query would be an error.
TEST_F(SimLinksTest, EmptyLinkSetIsNull) {
    cComRef<ILinkSrv> links = GetScriptService<ILinkSrv>();
    linkset set;
    links->GetAll(set, flavor, 99, 0);
    EXPECT_EQ(set.query, nullptr);
    EXPECT_FALSE(set.AnyLinksLeft());
}

TEST_F(SimLinksTest, LinkDataReadsBackAsTextOrInteger) {
    const int bytes = host.world.AddFlavor("Bytes", {sim::LinkDataKind::Bytes, 4});
    // Four bytes read back as a little-endian integer: 0x2A + 0x01 * 256 = 298, which is 0x12A.
    const int number = host.world.AddBytesLink(bytes, 1, 2, {0x2A, 0x01, 0, 0}).id;
    // Two bytes are too few for an integer, so the value stays undefined, as it does for the next
    // link, which has no data.
    const int odd = host.world.AddBytesLink(bytes, 1, 2, {1, 2}).id;
    const int none = host.world.AddLink(flavor, 1, 2).id;
    cComRef<ILinkToolsSrv> tools = GetScriptService<ILinkToolsSrv>();
    {
        cMultiParm value;
        tools->LinkGetData(value, 1, nullptr);
        EXPECT_EQ(value.type, kMT_String);
        EXPECT_STREQ(static_cast<const char*>(value), "d1");
    }
    for (int id : {number, odd, none}) {
        cMultiParm value;
        tools->LinkGetData(value, id, nullptr);
        EXPECT_EQ(value.type, id == number ? kMT_Int : kMT_Undef) << id;
        if (id == number) {
            EXPECT_EQ(static_cast<int>(value), 0x12A);
        }
    }
    tools.Reset();
}

// The flavor, not the caller, decides how much Add reads through the untyped pointer: three of the
// four bytes for "Bytes", the text for "Route", and nothing for "Bare" although a pointer is
// passed.
TEST_F(SimLinksTest, AddedLinksCopyTheFlavorsData) {
    const int bytes = host.world.AddFlavor("Bytes", {sim::LinkDataKind::Bytes, 3});
    const int bare = host.world.AddFlavor("Bare", {sim::LinkDataKind::None, 0});
    cComRef<ILinkManager> manager = QueryManager<ILinkManager>();
    unsigned char data[] = {7, 8, 9, 10};
    char text[] = "copied";
    const tLinkId fromBytes = manager->Add(1, 2, bytes, data);
    const tLinkId fromText = manager->Add(1, 2, flavor, text);
    const tLinkId fromBare = manager->Add(1, 2, bare, text);
    // Overwriting the sources after the calls shows that the links hold copies and not the
    // caller's pointers.
    data[0] = 0;
    text[0] = 'X';
    EXPECT_EQ(host.world.FindLink(fromBytes)->data, (std::vector<uint8_t>{7, 8, 9}));
    // The comparison reads up to a zero byte, so the stored data must include the text's
    // terminator.
    EXPECT_STREQ(reinterpret_cast<const char*>(host.world.FindLink(fromText)->data.data()), "copied");
    EXPECT_FALSE(host.world.FindLink(fromBare)->hasData);
    sLink record{};
    EXPECT_NE(manager->Get(fromText, &record), 0);
    EXPECT_EQ(record.kind, flavor);
    EXPECT_EQ(manager->Get(999, &record), 0);
    EXPECT_EQ(manager->GetRelationNamed("NoSuchFlavor"), nullptr);
}

// -------------------------------------------------------------- data service
class SimDataTest : public LibraryTest {
protected:
    // Reaches the simulated service object itself, for the controls and records the tests use:
    // Seed, queuedDraws, lookups and randCalls.
    sim::SimDataSrv& Data() { return *host.Service<sim::SimDataSrv>(); }
};

TEST_F(SimDataTest, StringTablesResolveAgainstTheFolder) {
    // The leading "..\" climbs out of the "strings" folder, and backslashes become slashes; a
    // plain name stays inside the folder.
    EXPECT_EQ(sim::ResolveStringTable("strings", "..\\books\\Letter"), "books/Letter");
    EXPECT_EQ(sim::ResolveStringTable("strings", "names"), "strings/names");
    host.world.stringTables["books/Letter"]["page_0"] = "Dear friend";
    cComRef<IDataSrv> data = GetScriptService<IDataSrv>();
    cScrStr found;
    // Table path and key are cased differently from the stored ones and must still be found.
    data->GetString(found, "..\\books\\LETTER", "PAGE_0", "", "strings");
    EXPECT_STREQ(static_cast<const char*>(found), "Dear friend");
    found.Free();
    cScrStr missing;
    // The fourth argument is the fallback, returned because the table exists but has no "page_1".
    data->GetString(missing, "..\\books\\Letter", "page_1", "default", "strings");
    EXPECT_STREQ(static_cast<const char*>(missing), "default");
    missing.Free();
    // Failed lookups are recorded as well as successful ones, with the key and folder as the
    // caller passed them.
    ASSERT_EQ(Data().lookups.size(), 2u);
    EXPECT_EQ(Data().lookups[1].key, "page_1");
    EXPECT_EQ(Data().lookups[1].folder, "strings");
    data.Reset();
}

TEST_F(SimDataTest, DrawsAreSeededBoundedAndCanBeQueued) {
    cComRef<IDataSrv> data = GetScriptService<IDataSrv>();
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(data->RandInt(3, 7));
        EXPECT_GE(first.back(), 3);
        EXPECT_LE(first.back(), 7);
    }
    // Going back to the default seed must repeat the first twenty draws, which also shows that a
    // new service starts from that seed.
    Data().Seed(sim::SimDataSrv::kDefaultSeed);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(data->RandInt(3, 7), first[static_cast<std::size_t>(i)]);
    EXPECT_EQ(data->RandInt(5, 5), 5);
    // This range holds 2,147,483,648 values, one more than a 32-bit int can count, so a span
    // computed in int would overflow.
    EXPECT_EQ(data->RandInt(0, INT32_MAX) >= 0, true);

    // Queued draws come out in order and are not fitted to the range: 42 and -1 are both returned
    // for 0 to 3. The call is still recorded in randCalls.
    Data().queuedDraws = {42, -1};
    EXPECT_EQ(data->RandInt(0, 3), 42);
    EXPECT_EQ(data->RandInt(0, 3), -1);
    EXPECT_EQ(Data().randCalls.back(), std::make_pair(0, 3));
}

// ------------------------------------------------------------ containment
TEST_F(LibraryTest, ContainmentWalksContentsInOrderAndEmptyGivesNoRecord) {
    host.world.Ensure(1).contents = {5, 6, 7};
    host.world.Ensure(2);
    cComRef<IContainSys> contains = QueryManager<IContainSys>();
    // An empty container and an object that does not exist both give null, and IterEnd must accept
    // that null.
    EXPECT_EQ(contains->IterStart(2), nullptr);
    EXPECT_EQ(contains->IterStart(404), nullptr);
    contains->IterEnd(nullptr);

    sContainIter* iter = contains->IterStart(1);
    ASSERT_NE(iter, nullptr);
    // IterStart already stands on the first item, so it is taken before the first IterNext; a loop
    // that began with IterNext would miss object 5.
    std::vector<int> seen = {iter->object};
    while (contains->IterNext(iter) != 0) seen.push_back(iter->object);
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 7}));
    // The ledger counts an open iteration as held until IterEnd, so a walk that is never ended can
    // be noticed.
    EXPECT_EQ(host.ledger.Outstanding("IContainSys iteration"), 1);
    contains->IterEnd(iter);
    contains.Reset();
}

}  // namespace
