// The script layer: "BeginScript" runs InitVars, then OnBeginScript, and
// always ends that message's dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_kr.h"
#include "sim/message.h"
#include "support/library_fixture.h"

namespace {

class HookedScript : public cScriptKR {
public:
    HookedScript() : cScriptKR("Hooked", 4) {}
    void InitVars() override { calls.push_back("InitVars"); }
    long OnBeginScript(sScrMsg*, sMultiParm*, eScrTraceAction) override {
        calls.push_back("OnBeginScript");
        return 1;  // not used: the layer answers 0 regardless
    }
    long Own(sScrMsg*, sMultiParm*, eScrTraceAction) {
        calls.push_back("Own");
        return 1;
    }
    long Every(sScrMsg*, sMultiParm*, eScrTraceAction) {
        calls.push_back("Every");
        return 1;
    }
    std::vector<std::string> calls;
};

class ScriptLayerTest : public LibraryTest {
protected:
    long Begin(cScript& script) {
        sim::Message message("BeginScript", 0, 4);
        sMultiParm reply{};
        return script.ReceiveMessage(message.Record(), &reply, kScrTraceNone);
    }
};

TEST_F(ScriptLayerTest, WithoutOverridesBeginScriptAnswersZero) {
    cScriptKR plain("Plain", 4);
    plain.InitScriptData();
    EXPECT_EQ(Begin(plain), 0);
    EXPECT_TRUE(MonitorLines().empty());
}

TEST_F(ScriptLayerTest, HooksRunInOrderEachTimeAndNothingRunsAfterThem) {
    HookedScript script;
    script.RegisterMessageHandler(nullptr, static_cast<tScrMsgHandler>(&HookedScript::Every));
    script.RegisterMessageHandler("BeginScript", static_cast<tScrMsgHandler>(&HookedScript::Own));  // before the layer's
    script.InitScriptData();
    EXPECT_EQ(Begin(script), 0);
    EXPECT_EQ(Begin(script), 0);
    EXPECT_EQ(script.calls, (std::vector<std::string>{"InitVars", "OnBeginScript", "InitVars", "OnBeginScript"}));
}

TEST_F(ScriptLayerTest, AHandlerRegisteredAfterSetUpRunsBeforeTheHooks) {
    HookedScript script;
    script.InitScriptData();
    script.RegisterMessageHandler("beginscript", static_cast<tScrMsgHandler>(&HookedScript::Own));
    EXPECT_EQ(Begin(script), 0);
    EXPECT_EQ(script.calls, (std::vector<std::string>{"Own", "InitVars", "OnBeginScript"}));
}

}  // namespace
