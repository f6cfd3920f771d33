// Sending and posting messages, sending along "ControlDevice" links,
// filling host variant records, distances and the shared empty value.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "lib/objects/distance.h"
#include "lib/messages/messaging.h"
#include "lib/messages/multi_parm_assign.h"
#include "sim/core_objects.h"
#include "sim/services/link_tools_srv.h"
#include "tests/support/library_fixture.h"

namespace {

// Checks the message helpers, the MultiParmAssign functions and the distance functions. Messages
// are judged from host.timeline, where a send, post or broadcast appears as an event with its
// objects, text and arguments. Variant records are judged by type, value and the live block count
// in host.ledger, because a text or vector payload is a host allocation that the record owns. A
// test that ends with such a payload still in its record has to pass it to Clear. Distances and
// the shared empty value are tested without the host fixture.
class MessagingTest : public LibraryTest {
protected:
    // The cast is unchecked and relies on the host fixture supplying the simulated script manager.
    sim::SimScriptMan& ScriptMan() { return *static_cast<sim::SimScriptMan*>(host.ScriptManager()); }
};

TEST_F(MessagingTest, SendRecordsTheMessageAndReleasesATextReply) {
    // SimpleSend has to deal with a reply it does not pass on; a text reply carries an allocation
    // that must be released.
    ScriptMan().nextReply.type = kMT_String;
    ScriptMan().nextReply.text = "a reply the module must give back";
    SimpleSend(3, 4, "TurnOn", cMultiParm(5), cMultiParm("text"), g_mpUndef);
    const auto sent = host.timeline.OfKind("send");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value, 3);
    EXPECT_EQ(sent[0].object, 4);
    EXPECT_EQ(sent[0].text, "TurnOn");
    // Arguments are recorded as text: a number is bare, a text keeps its quotes, and an undefined
    // value is an empty entry, so the three positions stay distinct.
    EXPECT_EQ(sent[0].args, (std::vector<std::string>{"5", "\"text\"", ""}));
}

TEST_F(MessagingTest, PostRecordsTheMessage) {
    SimplePost(3, 4, "TurnOff", g_mpUndef, cMultiParm(2.5f), g_mpUndef);
    const auto posted = host.timeline.OfKind("post");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].text, "TurnOff");
    EXPECT_EQ(posted[0].value, 3);
    EXPECT_EQ(posted[0].object, 4);
    // Guards against a post being delivered at once as a send.
    EXPECT_TRUE(host.timeline.OfKind("send").empty());
}

TEST_F(MessagingTest, ControlDeviceSendIsOneBroadcastAlongThatFlavor) {
    const int control = host.world.AddFlavor("ControlDevice", {sim::LinkDataKind::None, 0});
    // A decoy: if the flavor were ignored, the link to 10 would make the result 3 and add "10" to
    // the recorded arguments.
    const int other = host.world.AddFlavor("Other");
    host.world.AddLink(control, 3, 8);
    host.world.AddLink(control, 3, 9);
    host.world.AddLink(other, 3, 10);
    EXPECT_EQ(CDSend("TurnOn", 3, cMultiParm(1)), 2);
    const auto broadcasts = host.timeline.OfKind("broadcast");
    ASSERT_EQ(broadcasts.size(), 1u);
    EXPECT_EQ(broadcasts[0].object, 3);
    EXPECT_EQ(broadcasts[0].text, "TurnOn");
    EXPECT_EQ(broadcasts[0].value, control);
    // The message data comes first, then the destinations in the order their links were added.
    EXPECT_EQ(broadcasts[0].args, (std::vector<std::string>{"1", "8", "9"}));
    EXPECT_EQ(host.Service<sim::SimLinkToolsSrv>()->namesAsked, (std::vector<std::string>{"ControlDevice"}));
}

// ------------------------------------------------------ variant records
class MultiParmAssignTest : public LibraryTest {
protected:
    // The payload is a host block owned by the returned record; it must end in Clear or be
    // replaced by one of the assign functions.
    sMultiParm Text(const char* text) {
        sMultiParm record;
        record.psz = host.AllocText(text);
        record.type = kMT_String;
        return record;
    }
    void Clear(sMultiParm& record) {
        // The payload pointers share storage, so freeing psz also frees a vector. Resetting the
        // type afterwards keeps a second Clear from freeing the block again.
        if (record.type == kMT_String || record.type == kMT_Vector) g_pMalloc->Free(record.psz);
        record.type = kMT_Undef;
    }
};

TEST_F(MultiParmAssignTest, ScalarsReleaseAnOldPayload) {
    sMultiParm record = Text("old");
    MultiParmAssignInt(&record, -12);
    EXPECT_EQ(record.type, kMT_Int);
    EXPECT_EQ(record.i, -12);
    // Zero live blocks shows that "old" was freed when the integer took its place.
    EXPECT_EQ(host.ledger.LiveBlocks(), 0u);
    MultiParmAssignFloat(&record, 2.5f);
    EXPECT_EQ(record.type, kMT_Float);
    EXPECT_EQ(record.f, 2.5f);
}

TEST_F(MultiParmAssignTest, TextAndVectorAreCopies) {
    sMultiParm record;
    // Starts from a number so that 9, which shares storage with the pointers, must not be taken
    // for a payload and freed.
    record.i = 9;
    record.type = kMT_Int;
    char source[] = "hello";
    MultiParmAssignString(&record, source);
    // Changing the source after the call tells a copy from a kept pointer, which would now read
    // "jello".
    source[0] = 'j';
    EXPECT_EQ(record.type, kMT_String);
    EXPECT_STREQ(record.psz, "hello");
    EXPECT_EQ(host.ledger.LiveBlocks(), 1u);

    mxs_vector position{1.0f, 2.0f, 3.0f};
    MultiParmAssignVector(&record, &position);
    position.x = 99.0f;
    EXPECT_EQ(record.type, kMT_Vector);
    EXPECT_EQ(record.pVector->x, 1.0f);
    EXPECT_EQ(record.pVector->z, 3.0f);
    // Still one block: the vector was allocated and the "hello" text released.
    EXPECT_EQ(host.ledger.LiveBlocks(), 1u);
    Clear(record);
}

TEST_F(MultiParmAssignTest, AssigningTheRecordsOwnPayloadIsSafe) {
    sMultiParm record = Text("itself");
    // Source and old payload are the same block, so the copy has to be made before the old block
    // is freed.
    MultiParmAssignString(&record, record.psz);
    EXPECT_EQ(record.type, kMT_String);
    EXPECT_STREQ(record.psz, "itself");
    Clear(record);

    const mxs_vector position{4.0f, 5.0f, 6.0f};
    MultiParmAssignVector(&record, &position);
    MultiParmAssignVector(&record, record.pVector);
    EXPECT_EQ(record.pVector->y, 5.0f);
    Clear(record);
}

TEST_F(MultiParmAssignTest, FailedAllocationLeavesValueZero) {
    struct Case {
        const char* name;
        int32_t startType;
        int32_t endType;
    };
    // A text record loses its payload and becomes undefined, while an integer record keeps its
    // type and has its 4 replaced by 0.
    const Case cases[] = {{"text before", kMT_String, kMT_Undef}, {"integer before", kMT_Int, kMT_Int}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sMultiParm record = c.startType == kMT_String ? Text("old") : sMultiParm{};
        if (c.startType == kMT_Int) {
            record.i = 4;
            record.type = kMT_Int;
        }
        // Text("old") has already used an allocation. Resetting the counter makes failAllocAt = 1
        // mean the first one inside MultiParmAssignString.
        static_cast<sim::SimMalloc*>(host.Malloc())->ResetAllocCalls();
        host.faults.failAllocAt = 1;
        MultiParmAssignString(&record, "new");
        host.faults.failAllocAt = 0;
        EXPECT_EQ(record.type, c.endType);
        EXPECT_EQ(record.bits, 0u);
        // No Clear is needed here: the old text is released even though its replacement could not
        // be allocated.
        ExpectBalanced();
    }
}

// ------------------------------------------------------------- distances
TEST(Distance, ThreeDimensionsAndThePlane) {
    struct Case {
        mxs_vector a, b;
        float full, plane;
    };
    // For the first row 9 + 16 + 144 = 169 gives 13, and without z 9 + 16 = 25 gives 5. The third
    // row has the same differences with z negative.
    const Case cases[] = {
        {{0, 0, 0}, {3, 4, 12}, 13.0f, 5.0f},
        {{1, 2, 3}, {1, 2, 3}, 0.0f, 0.0f},
        {{-1, -1, 5}, {2, 3, -7}, 13.0f, 5.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(GetDistance(&c.a, &c.b), c.full);
        EXPECT_FLOAT_EQ(GetDistanceXY(&c.a, &c.b), c.plane);
    }
    // Double precision inside: squares of large coordinates do not overflow a float.
    const mxs_vector far{0, 0, 0}, farther{3e19f, 4e19f, 0};
    // The square of 3e19 is 9e38, above the float maximum of about 3.4e38, yet the root of the
    // sum, 5e19, fits a float again.
    EXPECT_FLOAT_EQ(GetDistance(&far, &farther), 5e19f);
}

TEST(EmptyDataValue, IsUndefined) {
    // Checking bits as well as the type covers the stored value whichever member is read.
    EXPECT_EQ(g_mpUndef.type, kMT_Undef);
    EXPECT_EQ(g_mpUndef.bits, 0u);
}

}  // namespace
