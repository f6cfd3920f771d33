// Dispatch while handlers change the table: a handler that registers or
// unregisters handlers (its own, another's, the catch-all's), delivers a
// further message to its instance, throws after a change, or makes the
// host drop the instance's last reference. Each dispatch calls the
// handlers as they stood when it began, less those removed before their
// turn; the next one sees the changes. The table grows and marks rows
// under a walk, so a walk that kept an address into it, or an index that
// a removal shifted, shows here as a sanitizer report or a wrong call list.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sim/message.h"
#include "script/script.h"
#include "support/library_fixture.h"

namespace {

// What the acting handler does on its first call, in order.
struct Step {
    enum Kind { kRegister, kUnregister, kSend, kThrow } kind;
    const char* name;     // the key (null: catch-all), or the message to send
    const char* handler;  // "A" to "E" or "Act"; unused for kSend and kThrow
};

// Handlers "A" to "E" note their calls; "Act" notes its call and, the first
// time, carries out its steps.
class ChangingScript : public cScript {
public:
    ChangingScript() : cScript("Changing", 7) {}

    long A(sScrMsg*, sMultiParm*, eScrTraceAction) { return Note("A"); }
    long B(sScrMsg*, sMultiParm*, eScrTraceAction) { return Note("B"); }
    long C(sScrMsg*, sMultiParm*, eScrTraceAction) { return Note("C"); }
    long D(sScrMsg*, sMultiParm*, eScrTraceAction) { return Note("D"); }
    long E(sScrMsg*, sMultiParm*, eScrTraceAction) { return Note("E"); }
    long Act(sScrMsg*, sMultiParm*, eScrTraceAction);

    static tScrMsgHandler Named(const std::string& name) {
        if (name == "A") return static_cast<tScrMsgHandler>(&ChangingScript::A);
        if (name == "B") return static_cast<tScrMsgHandler>(&ChangingScript::B);
        if (name == "C") return static_cast<tScrMsgHandler>(&ChangingScript::C);
        if (name == "D") return static_cast<tScrMsgHandler>(&ChangingScript::D);
        if (name == "E") return static_cast<tScrMsgHandler>(&ChangingScript::E);
        return static_cast<tScrMsgHandler>(&ChangingScript::Act);
    }

    long Deliver(const char* name) {
        sim::Message message(name, 0, 7);
        sMultiParm reply{};
        return ReceiveMessage(message.Record(), &reply, kScrTraceNone);
    }

    std::vector<Step> steps;
    std::vector<std::string> calls;

private:
    long Note(const char* name) {
        calls.push_back(name);
        return 1;
    }
    bool m_acted = false;
};

long ChangingScript::Act(sScrMsg*, sMultiParm*, eScrTraceAction) {
    calls.push_back("Act");
    if (m_acted) return 1;
    m_acted = true;
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::kRegister:
                EXPECT_EQ(RegisterMessageHandler(step.name, Named(step.handler)), 1);
                break;
            case Step::kUnregister:
                EXPECT_EQ(UnregisterMessageHandler(step.name, Named(step.handler)), 1);
                break;
            case Step::kSend:
                Deliver(step.name);
                break;
            case Step::kThrow:
                throw std::runtime_error("after the change");
        }
    }
    return 1;
}

struct Registration {
    const char* name;  // null: catch-all
    const char* handler;
};

struct Case {
    const char* what;
    std::vector<Registration> registered;  // in registration order (the last runs first)
    std::vector<Step> steps;
    std::vector<std::string> first;   // calls of the "Custom" dispatch in which Act acts
    std::vector<std::string> second;  // calls of the next "Custom" dispatch
};

class DispatchChangesTest : public LibraryTest {};

TEST_F(DispatchChangesTest, ADispatchCallsTheHandlersAsTheyStoodLessThoseRemovedBeforeTheirTurn) {
    const Case cases[] = {
        {"a one-shot handler unregisters itself",
         {{"Custom", "C"}, {"Custom", "Act"}, {"Custom", "A"}},
         {{Step::kUnregister, "Custom", "Act"}},
         {"A", "Act", "C"},
         {"A", "C"}},
        {"a handler registers three more, growing the table",
         {{"Custom", "B"}, {"Custom", "Act"}},
         {{Step::kRegister, "Custom", "C"}, {Step::kRegister, nullptr, "D"}, {Step::kRegister, "Other", "E"}},
         {"Act", "B"},
         {"C", "Act", "B", "D"}},
        {"a handler removes the next one",
         {{"Custom", "B"}, {"Custom", "C"}, {"Custom", "Act"}},
         {{Step::kUnregister, "Custom", "C"}},
         {"Act", "B"},
         {"Act", "B"}},
        {"a handler removes one that already ran",
         {{"Custom", "Act"}, {"Custom", "A"}},
         {{Step::kUnregister, "Custom", "A"}},
         {"A", "Act"},
         {"Act"}},
        {"a handler removes a catch-all handler before its turn",
         {{nullptr, "D"}, {nullptr, "E"}, {"Custom", "Act"}},
         {{Step::kUnregister, nullptr, "D"}},
         {"Act", "E"},
         {"Act", "E"}},
        {"a handler registers a catch-all handler",
         {{nullptr, "E"}, {"Custom", "Act"}},
         {{Step::kRegister, "", "D"}},
         {"Act", "E"},
         {"Act", "D", "E"}},
        {"a handler unregisters and registers itself again",
         {{"Custom", "C"}, {"Custom", "Act"}, {"Custom", "A"}},
         {{Step::kUnregister, "Custom", "Act"}, {Step::kRegister, "Custom", "Act"}},
         {"A", "Act", "C"},
         {"Act", "A", "C"}},
        {"a handler removes every handler, then registers under a key that sorts first",
         {{nullptr, "E"}, {"Custom", "B"}, {"Custom", "Act"}, {"Custom", "A"}},
         {{Step::kUnregister, "Custom", "A"},
          {Step::kUnregister, "Custom", "B"},
          {Step::kUnregister, nullptr, "E"},
          {Step::kUnregister, "Custom", "Act"},
          {Step::kRegister, "Aardvark", "C"},
          {Step::kRegister, "Custom", "D"}},
         {"A", "Act"},
         {"D"}},
        // A message the handler delivers to its own instance is a dispatch
        // of its own: it sees the table as the change left it, and the
        // removal it makes holds for the outer dispatch too.
        {"a handler delivers a message whose handler removes the next one",
         {{"Custom", "B"}, {"Custom", "C"}, {"Custom", "Act"}, {"Inner", "D"}},
         {{Step::kUnregister, "Inner", "D"},
          {Step::kRegister, "Inner", "E"},
          {Step::kSend, "Inner", nullptr},
          {Step::kUnregister, "Custom", "C"},
          {Step::kSend, "Custom", nullptr}},
         {"Act", "E", "Act", "B", "B"},
         {"Act", "B"}},
        // The rows removed during a dispatch go when it ends, on every
        // path: the next dispatch walks a table without them.
        {"a handler removes the next one and throws",
         {{"Custom", "B"}, {"Custom", "C"}, {"Custom", "Act"}},
         {{Step::kUnregister, "Custom", "C"}, {Step::kRegister, "Custom", "A"}, {Step::kThrow, nullptr, nullptr}},
         {"Act"},
         {"A", "Act", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangingScript script;
        for (const Registration& each : c.registered) {
            script.RegisterMessageHandler(each.name, ChangingScript::Named(each.handler));
        }
        script.steps = c.steps;
        script.Deliver("Custom");
        EXPECT_EQ(script.calls, c.first);
        script.calls.clear();
        script.Deliver("Custom");
        EXPECT_EQ(script.calls, c.second);
    }
    EXPECT_EQ(MonitorLines(), std::vector<std::string>{"Changing #7: Exception caught: \nafter the change\n"});
}

// The host drops the instance's last reference while one of its handlers
// runs (a handler that has its object destroyed, say): the dispatch and the
// delivery finish on a live instance, the handlers after it included, and
// the instance goes as ReceiveMessage returns.
class ReleasedScript : public cScript {
public:
    explicit ReleasedScript(bool* destroyed) : cScript("Released", 3), m_destroyed(destroyed) {
        RegisterMessageHandler(nullptr, static_cast<tScrMsgHandler>(&ReleasedScript::After));
        RegisterMessageHandler("Sim", static_cast<tScrMsgHandler>(&ReleasedScript::DropsLast));
    }
    ~ReleasedScript() override { *m_destroyed = true; }

    long DropsLast(sScrMsg*, sMultiParm*, eScrTraceAction) {
        EXPECT_EQ(Release(), 0u);
        EXPECT_FALSE(*m_destroyed);
        if (takeAgain) AddRef();
        return 1;
    }
    long After(sScrMsg*, sMultiParm*, eScrTraceAction) {
        EXPECT_FALSE(*m_destroyed);
        ++afterCalls;
        return 1;
    }

    bool takeAgain = false;
    int afterCalls = 0;

private:
    bool* m_destroyed;
};

TEST_F(DispatchChangesTest, TheLastReleaseDuringADispatchDestroysTheInstanceWhenItEnds) {
    bool destroyed = false;
    cScript* script = new ReleasedScript(&destroyed);  // as a factory makes it
    script->AddRef();
    sim::Message sim = sim::Message::Sim(true, 3);
    sMultiParm reply{};
    EXPECT_EQ(script->ReceiveMessage(sim.Record(), &reply, kScrTraceNone), 0);
    EXPECT_TRUE(destroyed);

    // A reference taken again before the dispatch ends keeps it alive.
    destroyed = false;
    auto* kept = new ReleasedScript(&destroyed);
    kept->AddRef();
    kept->takeAgain = true;
    EXPECT_EQ(kept->ReceiveMessage(sim.Record(), &reply, kScrTraceNone), 0);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(kept->afterCalls, 1);
    EXPECT_TRUE(kept->SimRunning());
    kept->takeAgain = false;
    EXPECT_EQ(kept->ReceiveMessage(sim.Record(), &reply, kScrTraceNone), 0);
    EXPECT_TRUE(destroyed);
}

}  // namespace
