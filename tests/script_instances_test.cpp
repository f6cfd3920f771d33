// The simulated host's message delivery: the limit on deliveries nested in
// each other, at the depth where it stops a chain of sends. The script is
// a stand-in of the host protocol (no Brackle framework), so what is
// tested is the host's counting alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/message.h"
#include "sim/script_instances.h"
#include "tests/brackle_sim/stand_in_module.h"

namespace {

constexpr int kObject = 5;

// Hears "Nest" and sends it to itself again until it has heard it
// g_chainLength times: a chain of sends, each nested in the one before.
int g_chainLength = 0;

class NestingScript : public stand_in::CountedScript {
public:
    const char* BRK_CALL GetClassName() override { return "Nester"; }
    long BRK_CALL ReceiveMessage(sScrMsg*, sMultiParm*, eScrTraceAction) override {
        if (++m_heard < g_chainLength) {
            sMultiParm reply{};
            const sMultiParm none{};
            sim::SimHost::Current()->ScriptManager()->SendScriptMessage(reply, kObject, kObject, "Nest", none, none,
                                                                        none);
        }
        return 1;
    }

private:
    int m_heard = 0;
};

IScript* BRK_CALLBACK MakeNester(const char*, int) { return stand_in::WithFirstReference(new NestingScript); }

TEST(ScriptInstancesTest, DeliveriesNestUpToTheLimitAndNoDeeper) {
    static_assert(sim::ScriptInstances::kMaxNesting == 64, "the limit the cases below sit around");
    struct Case {
        int chainLength;  // deliveries the script's sends ask for
        int delivered;    // deliveries made
        int deepest;      // the depth of the innermost one's line
        bool stopped;
    };
    const Case cases[] = {
        {63, 63, 62, false},
        {64, 64, 63, false},  // the limit itself is allowed
        {65, 64, 63, true},   // one more is refused, and stops the run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chainLength);
        sim::SimHost host;
        host.world.Ensure(kObject).name = "Echoer";
        g_chainLength = c.chainLength;
        {
            sim::ScriptInstances scripts(host);
            ASSERT_NE(scripts.Create(sim::OfferedClass{"Stand-in", "Nester", "CustomScript", &MakeNester}, kObject),
                      nullptr);
            sim::Message first("Nest", 0, kObject);
            scripts.Deliver(first);

            const auto delivered = host.timeline.OfKind("message");
            ASSERT_EQ(static_cast<int>(delivered.size()), c.delivered);
            for (int i = 0; i < c.delivered; ++i) EXPECT_EQ(delivered[i].depth, i);
            EXPECT_EQ(delivered.back().depth, c.deepest);
            EXPECT_EQ(scripts.Stopped(), c.stopped);
            EXPECT_EQ(host.timeline.OfKind("stopped").size(), c.stopped ? 1u : 0u);
            if (c.stopped) {
                EXPECT_EQ(
                    scripts.StopReason(),
                    "message loop: more than 64 deliveries nested in each other (the last: \"Nest\" from object 5 "
                    "to object 5)");
            }
            EXPECT_EQ(host.timeline.Depth(), 0);  // every delivery's nesting undone
        }
        EXPECT_TRUE(host.ledger.Balanced()) << host.ledger.Report();
    }
}

}  // namespace
