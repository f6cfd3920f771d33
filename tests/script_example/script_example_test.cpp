// The worked example of docs/writing-scripts.md, as the page builds it: a
// test module with the example class and a two-row class table, loaded
// through its export; the class is made by MakeScript through the table and
// receives messages from the simulated host.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/managers/property_manager.h"
#include "tests/support/module_fixture.h"

#ifndef BRACKLE_SCRIPT_EXAMPLE_PATH
#error "BRACKLE_SCRIPT_EXAMPLE_PATH must name the built example module"
#endif

namespace {

constexpr int kLamp = 7;

class ScriptExampleTest : public ScriptClassTest {
protected:
    std::string ModulePath() const override { return BRACKLE_SCRIPT_EXAMPLE_PATH; }

    void SetUp() override {
        ModuleTest::SetUp();
        SetUpClass("KRTurnOnCounter");
        host.world.Ensure(kLamp).name = "Lamp";
    }

    void SetNote(const std::optional<std::string>& text) {
        ASSERT_TRUE(host.Manager<sim::SimPropertyManager>()->DesignNote().Write(kLamp, text));
    }
    void Send(const char* name) {
        sim::Message message(name, 0, kLamp);
        EXPECT_EQ(scripts->Deliver(message), std::vector<long>{0}) << name;
    }
};

TEST_F(ScriptExampleTest, TheTableOffersTheProductRowAndTheExampleRow) {
    EXPECT_EQ(ClassRows(), (std::vector<std::string>{"Brackle KRDifficultyDebug CustomScript",
                                                     "Brackle KRTurnOnCounter CustomScript"}));
}

TEST_F(ScriptExampleTest, CountsTurnOnsUpToTheLimitOfItsNote) {
    SetNote("limit=2");
    ASSERT_NE(scripts->Create(scriptClass, kLamp), nullptr);
    Send("BeginScript");
    Send("TurnOn");
    Send("turnon");  // names match without regard to case
    Send("TurnOn");
    EXPECT_EQ(Texts("screen"),
              (std::vector<std::string>{"Turned on 1 of 2 times", "Turned on 2 of 2 times", "Turned on 3 of 2 times"}));
    EXPECT_EQ(Texts("monitor"), std::vector<std::string>{"Object 7 reached its limit of 2\n"});

    // A new "BeginScript" starts the count again; without a note the limit is 3.
    SetNote(std::nullopt);
    Send("BeginScript");
    Send("TurnOn");
    EXPECT_EQ(Texts("screen").back(), "Turned on 1 of 3 times");
}

TEST_F(ScriptExampleTest, FactoryWithoutSimManagerSaysWhyAndMakesNothing) {
    host.faults.missing.insert("ISimManager");
    EXPECT_EQ(scripts->Create(scriptClass, kLamp), nullptr);
    EXPECT_EQ(Texts("monitor"), std::vector<std::string>{"KRTurnOnCounter #7: Failed to initialise script: "
                                                         "interface not available (ISimManager)\n"});
}

}  // namespace
