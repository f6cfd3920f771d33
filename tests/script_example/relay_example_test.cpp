// The guide's second example, KRRelay, as the page builds it: a test module
// loaded through its export, instances made through its class table, links
// and notes in the simulated world, and what the script did read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/managers/property_manager.h"
#include "tests/support/module_fixture.h"

#ifndef BRACKLE_RELAY_EXAMPLE_PATH
#error "BRACKLE_RELAY_EXAMPLE_PATH must name the built relay example module"
#endif

namespace {

constexpr int kSwitch = 7;
constexpr int kLamp = 8;  // a relay too: answers "Ping"
constexpr int kDoor = 9;  // no script: no answer

class RelayExampleTest : public ScriptClassTest {
protected:
    std::string ModulePath() const override { return BRACKLE_RELAY_EXAMPLE_PATH; }

    void SetUp() override {
        ModuleTest::SetUp();
        SetUpClass("KRRelay");
        host.world.Ensure(kSwitch).name = "Switch";
        host.world.Ensure(kLamp).name = "Lamp";
        host.world.Ensure(kDoor).name = "Door";
        const int control = host.world.AddFlavor("ControlDevice", {sim::LinkDataKind::None, 0});
        host.world.AddLink(control, kSwitch, kLamp);
        host.world.AddLink(control, kSwitch, kDoor);
    }

    void SetNote(int obj, const std::string& text) {
        ASSERT_TRUE(host.Manager<sim::SimPropertyManager>()->DesignNote().Write(obj, text));
    }
    void TurnOn() {
        sim::Message message("TurnOn", 0, kSwitch);
        EXPECT_EQ(scripts->Deliver(message), std::vector<long>{0});
    }
    int LinksFromSwitch() const {
        int count = 0;
        for (const sim::WorldLink& link : host.world.links) count += link.source == kSwitch ? 1 : 0;
        return count;
    }
};

TEST_F(RelayExampleTest, RelaysCountsAndShowsInItsColour) {
    SetNote(kSwitch, "colour=#00FF00");
    ASSERT_NE(scripts->Create(scriptClass, kSwitch), nullptr);
    ASSERT_NE(scripts->Create(scriptClass, kLamp), nullptr);
    TurnOn();
    TurnOn();
    const auto screen = host.timeline.OfKind("screen");
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(screen[0].text, "1 of 2 answered");
    EXPECT_EQ(screen[0].timeMs, 3000);
    EXPECT_EQ(screen[0].colour, 0x00FF00u);
    EXPECT_EQ(host.world.quests.at("RelayAnswers"), 2);
    EXPECT_EQ(LinksFromSwitch(), 2);  // not "once": the links stay
    EXPECT_TRUE(Texts("monitor").empty());
}

TEST_F(RelayExampleTest, OnceRemovesTheLinksAfterTheFirstRelay) {
    SetNote(kSwitch, "once=true");
    host.world.quests["RelayAnswers"] = 5;
    ASSERT_NE(scripts->Create(scriptClass, kSwitch), nullptr);
    ASSERT_NE(scripts->Create(scriptClass, kLamp), nullptr);
    TurnOn();
    EXPECT_EQ(LinksFromSwitch(), 0);
    TurnOn();
    const auto screen = host.timeline.OfKind("screen");
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(screen[0].text, "1 of 2 answered");
    EXPECT_EQ(screen[0].colour, 0xFFFFFFu);  // no "colour": white
    EXPECT_EQ(screen[1].text, "0 of 0 answered");
    EXPECT_EQ(host.world.quests.at("RelayAnswers"), 6);
}

// The note's list "skip" names objects by name or number, trimmed.
TEST_F(RelayExampleTest, TheSkipListLeavesItsObjectsOut) {
    ASSERT_NE(scripts->Create(scriptClass, kSwitch), nullptr);
    ASSERT_NE(scripts->Create(scriptClass, kLamp), nullptr);
    const struct {
        const char* note;
        const char* shown;
    } cases[] = {
        {"skip=Lamp", "0 of 1 answered"},
        {"skip= door ,  8", "0 of 0 answered"},
        {"skip=9", "1 of 1 answered"},
        {"skip=Nobody", "1 of 2 answered"},
    };
    for (const auto& each : cases) {
        SetNote(kSwitch, each.note);
        TurnOn();
        EXPECT_EQ(host.timeline.OfKind("screen").back().text, each.shown) << each.note;
    }
}

// A report counts only from an object the relay's links lead to; it shows
// for the usual time of its words in the relay's colour.
TEST_F(RelayExampleTest, AReportIsShownOnlyFromALinkedObject) {
    SetNote(kSwitch, "colour=#0000FF");
    ASSERT_NE(scripts->Create(scriptClass, kSwitch), nullptr);
    for (int sender : {kDoor, kSwitch, 0, kLamp}) {
        sim::Message report("Report", sender, kSwitch);
        scripts->Deliver(report);
    }
    const auto screen = host.timeline.OfKind("screen");
    ASSERT_EQ(screen.size(), 2u);  // from the door and the lamp
    EXPECT_EQ(screen[0].text, "Report from a linked object");
    EXPECT_EQ(screen[0].colour, 0xFF0000u);
    EXPECT_EQ(screen[0].timeMs, 5000);  // the ten-word minimum
}

}  // namespace
