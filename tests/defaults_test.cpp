// What each thing is before anyone changes it: a script made with the
// default constructor, one made with a class name, the layer's hooks left
// as they are, an empty variant and an empty text holder. A default that
// drifts (a script serving some object, a layer hook answering 1, a count
// not starting at 0) changes nothing a message shows, so it is asserted
// here directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/multi_parm.h"
#include "host/scr_str.h"
#include "script/script_kr.h"
#include "sim/message.h"
#include "support/library_fixture.h"

namespace {

class DefaultsTest : public LibraryTest {};

// Notes its destruction, so the last Release can be seen to delete it.
class Counted : public cScript {
public:
    explicit Counted(bool* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST_F(DefaultsTest, AScriptMadeWithTheDefaultConstructorIsNamelessAndServesNoObject) {
    bool destroyed = false;
    cScript* script = new Counted(&destroyed);
    EXPECT_EQ(script->ObjectId(), 0);
    EXPECT_STREQ(script->GetClassName(), "cScript");
    EXPECT_FALSE(script->SimRunning());
    EXPECT_EQ(script->SetUpLayersRan(), 0);
    script->DebugString("Prefix: ", "detail");
    EXPECT_EQ(MonitorLines(), std::vector<std::string>{"cScript #0: Prefix: detail\n"});
    sim::Message message("Anything", 0, 0);
    sMultiParm reply{};
    EXPECT_EQ(script->ReceiveMessage(message.Record(), &reply, kScrTraceNone), 1);  // no handler yet
    EXPECT_EQ(script->AddRef(), 1u);                                                // no reference before the first
    EXPECT_EQ(script->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST_F(DefaultsTest, ANamedScriptStartsWithoutReferencesOrARunningSimulation) {
    cScript named("Named", 12);
    EXPECT_EQ(named.ObjectId(), 12);
    EXPECT_STREQ(named.GetClassName(), "Named");
    EXPECT_FALSE(named.SimRunning());
    EXPECT_EQ(named.AddRef(), 1u);  // the stack object keeps the reference it was given
}

TEST_F(DefaultsTest, TheLayersOwnHooksDoNothingAndBeginScriptAnswersZero) {
    cScriptKR plain("Plain", 4);
    sim::Message message("BeginScript", 0, 4);
    sMultiParm reply{};
    reply.type = kMT_Undef;
    EXPECT_EQ(plain.OnBeginScript(message.Record(), &reply, kScrTraceNone), 0);
    plain.InitVars();
    EXPECT_EQ(reply.type, kMT_Undef);
    EXPECT_TRUE(MonitorLines().empty());
    EXPECT_TRUE(host.timeline.Events().empty());
    EXPECT_EQ(plain.cScriptKRInit(message.Record(), &reply, kScrTraceNone), 0);
}

TEST_F(DefaultsTest, AnEmptyVariantIsUndefinedAndAnEmptyTextHolderHoldsTheSharedEmptyText) {
    const cMultiParm value;
    EXPECT_EQ(value.type, kMT_Undef);
    EXPECT_EQ(value.i, 0);
    const cScrStr text;
    EXPECT_EQ(static_cast<const char*>(text), cScrStr::_ChNil);
    EXPECT_STREQ(cScrStr::_ChNil, "");
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(static_cast<const char*>(cScrStr(nullptr)), cScrStr::_ChNil);
}

}  // namespace
