// The script layer: "BeginScript" runs InitVars, then OnBeginScript, and
// always ends that message's dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_factory.h"
#include "script/script_kr.h"
#include "sim/message.h"
#include "support/library_fixture.h"

namespace {

// Notes each call in the order it runs, so a test checks both sequence and omissions by comparing
// one vector. InitVars and OnBeginScript are reached through the layer's "BeginScript" handler;
// Own and Every run only if a test registers them.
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
    // Calls ReceiveMessage on the script itself instead of delivering through the host, so the
    // value returned is the script's own answer. The message is addressed to object 4, the id the
    // scripts here are built with.
    long Begin(cScript& script) {
        sim::Message message("BeginScript", 0, 4);
        sMultiParm reply{};
        return script.ReceiveMessage(message.Record(), &reply, kScrTraceNone);
    }
};

TEST_F(ScriptLayerTest, WithoutOverridesBeginScriptAnswersZero) {
    cScriptKR plain("Plain", 4);
    // A script built directly, not by MakeScript, has to be set up by hand; without this call
    // "BeginScript" would reach no hook.
    plain.InitScriptData();
    EXPECT_EQ(Begin(plain), 0);
    EXPECT_TRUE(MonitorLines().empty());
}

TEST_F(ScriptLayerTest, HooksRunInOrderEachTimeAndNothingRunsAfterThem) {
    HookedScript script;
    // A null name registers the handler for every message. The cast is needed because the table
    // takes handlers typed on the base class.
    script.RegisterMessageHandler(nullptr, static_cast<tScrMsgHandler>(&HookedScript::Every));
    script.RegisterMessageHandler("BeginScript",
                                  static_cast<tScrMsgHandler>(&HookedScript::Own));  // before the layer's
    script.InitScriptData();
    EXPECT_EQ(Begin(script), 0);
    EXPECT_EQ(Begin(script), 0);
    // Own and Every are missing because the later registration runs first: the layer's handler,
    // added by InitScriptData, ends the dispatch before the two older ones get their turn.
    EXPECT_EQ(script.calls, (std::vector<std::string>{"InitVars", "OnBeginScript", "InitVars", "OnBeginScript"}));
}

TEST_F(ScriptLayerTest, AHandlerRegisteredAfterSetUpRunsBeforeTheHooks) {
    HookedScript script;
    script.InitScriptData();
    // Registered last, so it runs first; its 1 lets the dispatch go on to the layer's handler,
    // whose 0 is the final answer. The lower-case name still matches.
    script.RegisterMessageHandler("beginscript", static_cast<tScrMsgHandler>(&HookedScript::Own));
    EXPECT_EQ(Begin(script), 0);
    EXPECT_EQ(script.calls, (std::vector<std::string>{"Own", "InitVars", "OnBeginScript"}));
}

}  // namespace

namespace {

// Script classes whose InitScriptData runs this much of its bases' set-up.
class ForgetsEverything : public cScriptKR {
public:
    using cScriptKR::cScriptKR;
    void InitScriptData() override {}
};
class SkipsTheLayer : public cScriptKR {
public:
    using cScriptKR::cScriptKR;
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): skipping cScriptKR's step is the fault under test
    void InitScriptData() override { cScript::InitScriptData(); }
};
class KeepsTheContract : public cScriptKR {
public:
    using cScriptKR::cScriptKR;
    void InitScriptData() override { cScriptKR::InitScriptData(); }
};
class PlainForgetsItsBase : public cScript {
public:
    using cScript::cScript;
    // Derives from cScript directly, so the report must name cScript's step and its own
    // consequence, the unanswered "ScriptPtrQuery".
    void InitScriptData() override {}
};

TEST_F(ScriptLayerTest, TheFactoryNamesAClassThatSkippedItsBasesSetUp) {
    struct Case {
        const char* label;
        tScriptFactory factory;
        std::vector<std::string> monitor;
    };
    const Case cases[] = {
        {"forgets everything",
         &MakeScript<ForgetsEverything>,
         {"KRForgetful #9: Set-up incomplete: InitScriptData did not run cScriptKR::InitScriptData(), so "
          "\"BeginScript\" runs neither InitVars nor OnBeginScript\n"}},
        {"skips the layer",
         &MakeScript<SkipsTheLayer>,
         {"KRForgetful #9: Set-up incomplete: InitScriptData did not run cScriptKR::InitScriptData(), so "
          "\"BeginScript\" runs neither InitVars nor OnBeginScript\n"}},
        {"keeps the contract", &MakeScript<KeepsTheContract>, {}},
        {"plain script forgets its base",
         &MakeScript<PlainForgetsItsBase>,
         {"KRForgetful #9: Set-up incomplete: InitScriptData did not run cScript::InitScriptData(), so "
          "\"ScriptPtrQuery\" goes unanswered\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Drops the previous case's monitor lines, so each case is compared with its own output
        // alone.
        host.timeline.Clear();
        IScript* made = c.factory("KRForgetful", 9);
        ASSERT_NE(made, nullptr);  // still handed out: reported, not refused
        EXPECT_EQ(MonitorLines(), c.monitor);
        // A count of 0 shows that the factory's reference was the only one left.
        EXPECT_EQ(made->Release(), 0u);
    }
}

}  // namespace
