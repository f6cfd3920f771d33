// The script base class: handler registration, dispatch order and stopping,
// the "Sim" rule, the exception boundary, "ScriptPtrQuery", reference
// counting and set-up from the sim manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/exceptions.h"
#include "sim/message.h"
#include "script/script.h"
#include "support/library_fixture.h"

namespace {

// A script whose handlers note their calls and answer as told.
class ProbeScript : public cScript {
public:
    explicit ProbeScript(const char* className = "Probe", int objectId = 7) : cScript(className, objectId) {}

    long First(sScrMsg*, sMultiParm*, eScrTraceAction) { return Note("First", firstAnswer); }
    long Second(sScrMsg*, sMultiParm*, eScrTraceAction) { return Note("Second", secondAnswer); }
    long Every(sScrMsg*, sMultiParm*, eScrTraceAction) { return Note("Every", everyAnswer); }
    long Fails(sScrMsg*, sMultiParm*, eScrTraceAction) { throw no_interface("IQuestSrv"); }
    long ThrowsInt(sScrMsg*, sMultiParm*, eScrTraceAction) { throw 7; }

    // Answers default to 1, which lets dispatch go on to the next handler; a test sets 0 to stop
    // it there.
    long firstAnswer = 1;
    long secondAnswer = 1;
    long everyAnswer = 1;
    // Handler names in the order they ran. Nothing here empties it between sends, so tests clear
    // it before each new expectation.
    std::vector<std::string> calls;

private:
    long Note(const char* name, long answer) {
        calls.push_back(name);
        return answer;
    }
};

// The cast turns a pointer to a ProbeScript member into the base class's handler type. Calling
// through it is valid only on an object that really is a ProbeScript.
const tScrMsgHandler kFirst = static_cast<tScrMsgHandler>(&ProbeScript::First);
const tScrMsgHandler kSecond = static_cast<tScrMsgHandler>(&ProbeScript::Second);
const tScrMsgHandler kEvery = static_cast<tScrMsgHandler>(&ProbeScript::Every);
const tScrMsgHandler kFails = static_cast<tScrMsgHandler>(&ProbeScript::Fails);
const tScrMsgHandler kThrowsInt = static_cast<tScrMsgHandler>(&ProbeScript::ThrowsInt);

class ScriptDispatchTest : public LibraryTest {
protected:
    // Delivers straight to the script, with sender 0 and receiver 7. The message is local, so its
    // record is good only for the duration of the call.
    long Send(const char* name) {
        sim::Message message(name, 0, 7);
        return script.ReceiveMessage(message.Record(), &reply, kScrTraceNone);
    }
    long SendSim(bool starting) {
        sim::Message message = sim::Message::Sim(starting, 7);
        return script.ReceiveMessage(message.Record(), &reply, kScrTraceNone);
    }
    ProbeScript script;
    sMultiParm reply{};
};

TEST_F(ScriptDispatchTest, LaterHandlerRunsFirstAndAnAnswerOfZeroStops) {
    script.RegisterMessageHandler("Custom", kFirst);
    script.RegisterMessageHandler("Custom", kSecond);
    script.RegisterMessageHandler(nullptr, kEvery);

    script.everyAnswer = 5;
    EXPECT_EQ(Send("Custom"), 5);  // the last handler's non-zero answer
    EXPECT_EQ(script.calls, (std::vector<std::string>{"Second", "First", "Every"}));

    script.calls.clear();
    // Second runs first, so its 0 becomes the result and Every, which would answer 5, is never
    // reached.
    script.secondAnswer = 0;
    EXPECT_EQ(Send("Custom"), 0);
    EXPECT_EQ(script.calls, std::vector<std::string>{"Second"});

    script.calls.clear();
    script.secondAnswer = 1;
    script.firstAnswer = 0;
    EXPECT_EQ(Send("Custom"), 0);
    EXPECT_EQ(script.calls, (std::vector<std::string>{"Second", "First"}));

    script.calls.clear();
    EXPECT_EQ(Send("Other"), 5);  // only the catch-all knows it
    EXPECT_EQ(script.calls, std::vector<std::string>{"Every"});
    EXPECT_TRUE(MonitorLines().empty());
}

TEST_F(ScriptDispatchTest, MessageWithoutANameRunsEachCatchAllHandlerOnce) {
    script.RegisterMessageHandler(nullptr, kFirst);
    script.RegisterMessageHandler(nullptr, kEvery);
    // Every was registered last and runs first, so its 4 is replaced by First's 3. Different
    // answers show which handler had the last word.
    script.everyAnswer = 4;
    script.firstAnswer = 3;
    for (bool nullName : {false, true}) {
        sim::Message message("", 0, 7);
        // The name is nulled in the record after construction, so the second pass covers a null
        // pointer and the first an empty string.
        if (nullName) message.Record()->messageName = nullptr;
        script.calls.clear();
        EXPECT_EQ(script.ReceiveMessage(message.Record(), &reply, kScrTraceNone), 3);
        EXPECT_EQ(script.calls, (std::vector<std::string>{"Every", "First"})) << (nullName ? "null" : "empty");
    }
}

TEST_F(ScriptDispatchTest, NamesMatchWithoutRegardToCaseAndDuplicatesAreReported) {
    EXPECT_EQ(script.RegisterMessageHandler("Sim", kFirst), 1);
    // A duplicate also returns 1, so the return value cannot tell it from a new registration; only
    // the monitor line does. That line keeps the spelling of the second call, and the handler is
    // still listed once, as the single call below shows.
    EXPECT_EQ(script.RegisterMessageHandler("SIM", kFirst), 1);
    EXPECT_EQ(MonitorLines(), std::vector<std::string>{"Probe #7: Message handler already registered: SIM\n"});

    EXPECT_EQ(Send("sIM"), 0);  // a "Sim" message always answers 0
    EXPECT_EQ(script.calls, std::vector<std::string>{"First"});

    // The catch-all key reports itself as the empty name.
    script.RegisterMessageHandler(nullptr, kEvery);
    // Null and the empty string are the same key, which makes this second registration a
    // duplicate.
    script.RegisterMessageHandler("", kEvery);
    EXPECT_EQ(MonitorLines().back(), "Probe #7: Message handler already registered: \n");
}

TEST_F(ScriptDispatchTest, NoHandlerAnswersOne) {
    EXPECT_EQ(Send("Anything"), 1);
    script.RegisterMessageHandler("Custom", kFirst);
    EXPECT_EQ(Send("Anything"), 1);
}

TEST_F(ScriptDispatchTest, UnregisteringRemovesOnlyThatHandlerAndIsSilentWhenAbsent) {
    EXPECT_EQ(script.UnregisterMessageHandler("Custom", kFirst), 1);  // no key
    script.RegisterMessageHandler("Custom", kFirst);
    EXPECT_EQ(script.UnregisterMessageHandler("Custom", kSecond), 1);  // key, not handler
    EXPECT_TRUE(MonitorLines().empty());

    script.RegisterMessageHandler(nullptr, kEvery);
    // This takes away the last handler under the key, matched without regard to case. The send
    // below then reaches the catch-all alone.
    EXPECT_EQ(script.UnregisterMessageHandler("CUSTOM", kFirst), 1);
    EXPECT_EQ(Send("Custom"), 1);
    EXPECT_EQ(script.calls, std::vector<std::string>{"Every"});

    // Registering again after the key went away starts a fresh list.
    script.RegisterMessageHandler("Custom", kFirst);
    // With the catch-all gone, a single call to First shows that the earlier registration did not
    // linger beside the new one.
    script.UnregisterMessageHandler(nullptr, kEvery);
    script.calls.clear();
    Send("Custom");
    EXPECT_EQ(script.calls, std::vector<std::string>{"First"});
    EXPECT_TRUE(MonitorLines().empty());
}

TEST_F(ScriptDispatchTest, SimAnswersZeroAndFollowsTheStartingFlag) {
    // First answers 1, yet both deliveries must return 0: the result of a "Sim" message does not
    // come from its handlers.
    script.RegisterMessageHandler("Sim", kFirst);
    EXPECT_EQ(SendSim(true), 0);
    EXPECT_TRUE(script.SimRunning());
    EXPECT_EQ(SendSim(false), 0);
    EXPECT_FALSE(script.SimRunning());
    EXPECT_EQ(script.calls.size(), 2u);
}

TEST_F(ScriptDispatchTest, EscapingExceptionIsReportedAndAnsweredWithOne) {
    struct Case {
        const char* name;
        tScrMsgHandler handler;
        const char* line;
    };
    const Case cases[] = {
        {"a standard exception", kFails, "Probe #7: Exception caught: \ninterface not available (IQuestSrv)\n"},
        // Nothing the module raises is of another kind, but a script's
        // code may throw anything: it is reported too, and stops there.
        {"an int", kThrowsInt, "Probe #7: Exception caught: \nunknown exception\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.timeline.Clear();
        g_pfnMPrintf = &sim::SimHost::MonitorPrintf;
        ProbeScript probe;
        probe.RegisterMessageHandler("Sim", c.handler);
        probe.RegisterMessageHandler(nullptr, kEvery);
        sim::Message sim = sim::Message::Sim(true, 7);
        EXPECT_EQ(probe.ReceiveMessage(sim.Record(), &reply, kScrTraceNone), 1);
        EXPECT_FALSE(probe.SimRunning());  // the "Sim" rule is skipped
        EXPECT_TRUE(probe.calls.empty());  // dispatch ended at the exception
        EXPECT_EQ(MonitorLines(), std::vector<std::string>{c.line});

        g_pfnMPrintf = nullptr;  // without a monitor the report is dropped
        EXPECT_EQ(probe.ReceiveMessage(sim.Record(), &reply, kScrTraceNone), 1);
        EXPECT_EQ(MonitorLines().size(), 1u);
    }
}

TEST_F(ScriptDispatchTest, ScriptPtrQueryAnswersItsOwnClassInAnyCase) {
    // Set-up registers the handler that answers "ScriptPtrQuery"; without it the query would fall
    // through to the catch-all.
    script.InitScriptData();
    script.RegisterMessageHandler(nullptr, kEvery);

    void* found = nullptr;
    sim::Message query = sim::Message::ScriptPtrQuery("PROBE", &found, 7);
    EXPECT_EQ(script.ReceiveMessage(query.Record(), &reply, kScrTraceNone), 0);
    // The pointer handed out is that of the cScript base. Converting to cScript before void
    // matters, because a void pointer keeps no type by which to adjust the address later.
    EXPECT_EQ(found, static_cast<void*>(static_cast<cScript*>(&script)));
    EXPECT_TRUE(script.calls.empty());

    found = nullptr;
    sim::Message other = sim::Message::ScriptPtrQuery("Probes", &found, 7);
    // The class name must match whole: "Probes" leaves the pointer alone, and dispatch goes on to
    // the catch-all, whose 1 is the answer.
    EXPECT_EQ(script.ReceiveMessage(other.Record(), &reply, kScrTraceNone), 1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(script.calls, std::vector<std::string>{"Every"});
}

TEST_F(ScriptDispatchTest, SetUpReadsTheRunningBitsOfTheSimState) {
    struct Case {
        uint32_t state;
        bool running;
    };
    for (const Case& c : {Case{0x0, false}, Case{0x1, true}, Case{0x8, true}, Case{0x6, false},
                          Case{0xFFFFFFF6u, false}, Case{0x9, true}}) {
        host.world.simState = c.state;
        ProbeScript fresh;
        fresh.InitScriptData();
        EXPECT_EQ(fresh.SimRunning(), c.running) << std::hex << c.state;
    }
}

TEST_F(ScriptDispatchTest, SetUpWithoutSimManagerThrowsAfterRegisteringScriptPtrQuery) {
    host.faults.missing.insert("ISimManager");
    // A state that would read as running, so the false expected below shows that the flag was not
    // set before the throw.
    host.world.simState = 1;
    try {
        script.InitScriptData();
        FAIL() << "no exception";
    } catch (const no_interface& failure) {
        EXPECT_STREQ(failure.what(), "interface not available (ISimManager)");
    }
    EXPECT_FALSE(script.SimRunning());
    void* found = nullptr;
    sim::Message query = sim::Message::ScriptPtrQuery("Probe", &found, 7);
    // The handler was registered before the throw, so the query is still answered although set-up
    // did not finish.
    EXPECT_EQ(script.ReceiveMessage(query.Record(), &reply, kScrTraceNone), 0);
    EXPECT_NE(found, nullptr);
}

TEST_F(ScriptDispatchTest, InterfaceQueriesAndClassName) {
    script.AddRef();  // the test's own reference keeps the stack object alive
    // Starts non-null to show that a refused query leaves the caller's pointer untouched.
    void* place = &script;
    EXPECT_EQ(script.QueryInterface(IID_IScriptModule, &place), kE_NOINTERFACE);
    EXPECT_EQ(place, &script);
    for (const GUID* iid : {&IID_IScript, &IID_IUnknown}) {
        place = nullptr;
        EXPECT_EQ(script.QueryInterface(*iid, &place), kS_OK);
        EXPECT_EQ(place, static_cast<IScript*>(&script));
    }
    // The count went from 1 to 3 over the two answered queries. Without the first AddRef, the
    // second Release would reach 0 and delete an object on the stack.
    EXPECT_EQ(script.Release(), 2u);  // one per answered query
    EXPECT_EQ(script.Release(), 1u);
    EXPECT_STREQ(script.GetClassName(), "Probe");

    // A null class name falls back to "cScript", which also appears in the prefix of monitor
    // lines.
    ProbeScript unnamed(nullptr, 3);
    EXPECT_STREQ(unnamed.GetClassName(), "cScript");
    unnamed.DebugString("Prefix: ", "detail");
    EXPECT_EQ(MonitorLines().back(), "cScript #3: Prefix: detail\n");
}

// Notes its destruction, to show that the last Release deletes.
class MortalScript : public cScript {
public:
    explicit MortalScript(bool* destroyed) : cScript("Mortal", 1), m_destroyed(destroyed) {}
    // Writes through the pointer given at construction, so the flag must outlive the script.
    ~MortalScript() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST(ScriptLifetime, ReleaseFromOneDestroysAndAtZeroDoesNothing) {
    bool destroyed = false;
    cScript* script = new MortalScript(&destroyed);  // as a factory makes it
    // The count starts at 0, so the creator has to take the first reference itself.
    EXPECT_EQ(script->AddRef(), 1u);
    EXPECT_EQ(script->AddRef(), 2u);
    EXPECT_EQ(script->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(script->Release(), 0u);
    EXPECT_TRUE(destroyed);

    // Declared before the script because locals are destroyed in reverse order: the destructor
    // sets this flag at the end of the test, after the last check.
    bool untouched = false;
    MortalScript unreferenced(&untouched);
    EXPECT_EQ(unreferenced.Release(), 0u);  // at 0: nothing happens
    EXPECT_FALSE(untouched);
}

}  // namespace
