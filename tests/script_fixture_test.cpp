// The unit-test fixture for script classes (tests/support/script_fixture.h):
// a world set up in a few lines reaches the script, set-up mistakes fail
// the test naming the mistake, and the read-back shows what the host
// recorded of the scripts' writes (the host's write events themselves are
// checked here too: notes, properties, links).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/guid.h"
#include "host/managers/link_manager.h"
#include "host/services/property_srv.h"
#include "tests/support/script_fixture.h"

namespace {

class ScriptFixtureTest : public ScriptTest {};

TEST_F(ScriptFixtureTest, AWorldInAFewLinesReachesTheScript) {
    Object(12, "DifficultyMarker").Script("KRDifficultyDebug");
    Quest("DebugDifficulty", 1);
    Send("BeginScript", "DifficultyMarker");
    Sim(true);
    EXPECT_EQ(QuestValue("difficulty"), 1);
    EXPECT_EQ(Screen(), std::vector<std::string>{"Object 12 is being used as Difficulty Debug\n"
                                                 "Difficulty processed as 'Hard' (1)"});
    EXPECT_EQ(QuestValue("NoSuchVariable"), std::nullopt);
}

TEST_F(ScriptFixtureTest, SetUpMistakesFailNamingTheMistake) {
    Object(7, "Lamp");
    FlavorWithBytes("Position", 4);
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* message;
    };
    const Case cases[] = {
        {"link to an unknown name", [this] { Link("Lamp", "ControlDevice", "Dorr"); },
         "Link(\"ControlDevice\") to \"Dorr\": no object has that name; set it up with Object() first"},
        {"link from an unknown id", [this] { Link(8, "ControlDevice", "Lamp"); },
         "Link(\"ControlDevice\") from object 8: no such object"},
        {"note on an unknown object", [this] { SetNote(99, "x=1"); }, "SetNote on object 99: no such object"},
        {"second object of one name", [this] { Object(9, "lamp"); },
         "Object(9, \"lamp\"): object 7 already has that name"},
        {"second object of one id", [this] { Object(7); }, "Object(7): an object with that id was already set up"},
        {"text on a byte flavor", [this] { Link(7, "Position", 7, "3"); }, "the flavor does not carry text"},
        {"too few bytes",
         [this] {
             Link(7, "Position", 7, std::vector<uint8_t>{1, 2});
         },
         "with 2 data byte(s): the flavor does not carry that many bytes"},
        {"archetype never made", [this] { Object(10).Archetype("Doors"); }, "Archetype of object 10 \"Doors\""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_NONFATAL_FAILURE(each.setUp(), each.message);
    }
    EXPECT_TRUE(host.world.links.empty());
}

TEST_F(ScriptFixtureTest, AClassTheModuleDoesNotOfferIsAMistake) {
    Object(7, "Lamp").Script("KRNoSuchClass");
    EXPECT_NONFATAL_FAILURE(Start(), "Script(\"KRNoSuchClass\") on object 7: the module offers no such class");
}

TEST_F(ScriptFixtureTest, AFactoryThatMakesNothingIsAMistakeWithItsMonitorLine) {
    Object(12).Script("KRDifficultyDebug");
    host.faults.missing.insert("ISimManager");
    EXPECT_NONFATAL_FAILURE(Start(), "the factory made nothing; monitor: ");
}

// What the module writes through the host is recorded as it happens, and
// the fixture reads it back; the calls below are what a script's code makes.
TEST_F(ScriptFixtureTest, WritesToNotesPropertiesAndLinksAreRecordedAndReadBack) {
    Object(7, "Lamp").Note("limit=2").Property("Hits", 3);
    Object(12, "Door");
    FlavorWithBytes("Position", 4);
    const int existing = Link("Lamp", "Wire", "Door", "on");

    IUnknown* service = host.ScriptManager()->GetService(&IID_IPropertyScriptService);
    auto* properties = static_cast<IPropertySrv*>(service);
    sMultiParm note{};
    note.type = kMT_String;
    note.psz = const_cast<char*>("limit=3");
    EXPECT_EQ(properties->Set(7, "DesignNote", note), kS_OK);
    sMultiParm hits{};
    hits.type = kMT_Int;
    hits.i = 4;
    EXPECT_EQ(properties->Set(7, "Hits", hits), kS_OK);
    EXPECT_EQ(properties->Add(12, "Locked"), kS_OK);
    EXPECT_EQ(properties->Add(12, "Locked"), kS_OK);  // already there: no write
    service->Release();

    ILinkManager* links = nullptr;
    ASSERT_EQ(host.ScriptManager()->QueryInterface(IID_ILinkManager, reinterpret_cast<void**>(&links)), kS_OK);
    const uint8_t position[4] = {1, 0, 0, 0};
    const int added = links->Add(12, 7, host.world.FlavorNumber("Position"), const_cast<uint8_t*>(position));
    EXPECT_EQ(links->Remove(existing), kS_OK);
    EXPECT_EQ(links->Remove(existing), kE_FAIL);  // gone: nothing more recorded
    links->Release();

    EXPECT_EQ(PropertyWrites(), (std::vector<std::string>{"7 DesignNote = \"limit=3\"", "7 Hits = 4", "12 Locked = "}));
    EXPECT_EQ(LinkChanges(),
              (std::vector<std::string>{"added " + std::to_string(added) + " \"Position\" 12 -> 7 data [01 00 00 00]",
                                        "removed " + std::to_string(existing) + " \"Wire\" 7 -> 12 data \"on\""}));
    EXPECT_EQ(NoteOf("Lamp"), "limit=3");
    EXPECT_EQ(LinksFrom("Lamp", "Wire"), std::vector<int>{});
    EXPECT_EQ(LinksFrom(12, "Position"), std::vector<int>{7});

    // The events carry the value before, for the run's report of what changed.
    const auto writes = host.timeline.OfKind("property-set");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].args, (std::vector<std::string>{"\"limit=3\"", "\"limit=2\""}));
    EXPECT_EQ(writes[1].args, (std::vector<std::string>{"4", "3"}));
}

}  // namespace
