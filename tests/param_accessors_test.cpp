// The typed readers over the parameter cache, as tables of note texts and
// the values they give.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/exceptions.h"
#include "lib/notes/param_accessors.h"
#include "tests/support/note_world.h"

namespace {

// These tests pin down what the typed readers return for a given note text, including when they
// fall back to the caller's default. The fixture builds a small world in which object 1 inherits
// from object 10, then creates the cache. Tests rewrite object 1's note and read it back through
// the same cache, so a row is only right if the change of note discarded the previous parse. The
// later tests take away the cache or a host service, or put quest variables behind "$" values.
class ParamAccessorsTest : public NoteWorldTest {
protected:
    void SetUp() override {
        NoteWorldTest::SetUp();
        AddObject(10, "Arch");
        AddObject(1, "Thing", 10);
        AddObject(42, "Lever");
        // No test gives object 1 either of these names, so a reader can find them only by going
        // through the inheritance.
        SetNote(10, "inherited=3;archonly=1");
        InitParamCache();
    }
    // Sets obj 1's note; the cache hears of it.
    void Note(const std::string& text) { SetNote(1, text); }
};

struct IntCase {
    const char* note;
    // No row's note holds 99 as its value, so a result of 99 shows that the reader fell back.
    int expected;  // with default 99
};

TEST_F(ParamAccessorsTest, IntegersInEachBase) {
    // Only a missing name or a "!" gives the default; a name without a usable number gives 0. A
    // leading 0 selects octal, so "010" is 8, while "08" stops at the 8, which is no octal digit,
    // and gives 0. Values out of range end at the limits of int, and the first of two equal names
    // wins.
    const IntCase cases[] = {
        {"other=1", 99},
        {"count", 0},
        {"count=", 0},
        {"count=!", 99},
        {"count=0x10", 16},
        {"count=0X1f", 31},
        {"count=010", 8},
        {"count=08", 0},
        {"count=12abc", 12},
        {"count=abc", 0},
        {"count=-5", -5},
        {"count= +7", 7},
        {"count='12'", 12},
        {"count=\"-3\"", -3},
        {"count=99999999999", 2147483647},
        {"count=-99999999999", -2147483647 - 1},
        {"COUNT=4", 4},
        {"count=1;count=2", 1},
    };
    for (const auto& each : cases) {
        Note(each.note);
        EXPECT_EQ(ParamGetInt(1, "count", 99), each.expected) << each.note;
    }
    // Object 1 still has the loop's last note, which lacks this name, so the 3 comes from object
    // 10.
    EXPECT_EQ(ParamGetInt(1, "inherited", 99), 3);
}

struct TimeCase {
    const char* note;
    int expected;  // with default 77
};

TEST_F(ParamAccessorsTest, TimesWithUnits) {
    // A unit counts only directly after the digits: "5s" is 5 * 1000, "2m" is 2 * 60000. "5ms" is
    // read as minutes because the m comes first, giving 300000. In "1.5s" the number ends at the
    // point, leaving 1, and a negative number stays unscaled.
    const TimeCase cases[] = {
        {"delay=5s", 5000}, {"delay=2m", 120000}, {"delay=250", 250}, {"delay=5ms", 300000},
        {"delay=1.5s", 1},  {"delay=5 s", 5},     {"delay=-5s", -5},  {"delay=", 0},
        {"delay", 0},       {"x=1", 77},          {"delay=!", 77},
    };
    for (const auto& each : cases) {
        Note(each.note);
        EXPECT_EQ(ParamGetTime(1, "delay", 77), each.expected) << each.note;
    }
}

TEST_F(ParamAccessorsTest, FloatsStringsAndTests) {
    Note("speed=1.5e2;bad=abc;name=;flag;hidden=!;quote='a b' ;q=\"1.5\";dollar=$X;sign=-x;zero=-0");
    EXPECT_FLOAT_EQ(ParamGetFloat(1, "speed", 9.0f), 150.0f);
    // A sign without digits is no number: 0, not -0 (the C libraries differ).
    EXPECT_EQ(ParamGetFloat(1, "sign", 9.0f), 0.0f);
    // 0 and -0 compare equal, so only the sign bit can tell them apart.
    EXPECT_FALSE(std::signbit(ParamGetFloat(1, "sign", 9.0f)));
    EXPECT_TRUE(std::signbit(ParamGetFloat(1, "zero", 9.0f)));
    EXPECT_FLOAT_EQ(ParamGetFloat(1, "bad", 9.0f), 0.0f);
    EXPECT_FLOAT_EQ(ParamGetFloat(1, "name", 9.0f), 0.0f);
    EXPECT_FLOAT_EQ(ParamGetFloat(1, "q", 9.0f), 1.5f);
    EXPECT_FLOAT_EQ(ParamGetFloat(1, "dollar", 9.0f), 0.0f);
    EXPECT_FLOAT_EQ(ParamGetFloat(1, "absent", 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(ParamGetFloat(1, "hidden", 9.0f), 9.0f);

    const char* fallback = "fallback";
    // EXPECT_EQ on two char pointers compares addresses, whereas EXPECT_STREQ below compares the
    // texts.
    EXPECT_EQ(ParamGetString(1, "absent", fallback), fallback);  // the very pointer
    EXPECT_EQ(ParamGetString(1, "hidden", fallback), fallback);
    EXPECT_STREQ(ParamGetString(1, "name", fallback), "");
    EXPECT_STREQ(ParamGetString(1, "flag", fallback), "");
    // The space before the semicolon makes the closing quote no longer the last character, so it
    // stays in the value along with that space.
    EXPECT_STREQ(ParamGetString(1, "quote", fallback), "a b' ");
    EXPECT_STREQ(ParamGetString(1, "archonly", fallback), "1");

    EXPECT_TRUE(ParamExists(1, "flag"));
    EXPECT_FALSE(ParamExists(1, "hidden"));
    EXPECT_FALSE(ParamExists(1, "absent"));
    EXPECT_TRUE(ParamExists(1, "archonly"));
    // The direct form looks at object 1's own note only, and this name is in object 10's.
    EXPECT_FALSE(ParamExistsDirect(1, "archonly"));
    EXPECT_TRUE(ParamExistsDirect(1, "speed"));
    EXPECT_FALSE(ParamExistsDirect(1, "hidden"));
}

struct FloatCase {
    const char* note;
    float expected;
};

// Nearest single-precision value: past the largest float a value rounds
// down to it until the rounding limit (largest float plus half a step,
// 3.40282356779733661637e38), where it becomes infinite.
TEST_F(ParamAccessorsTest, FloatsRoundToTheNearestSingleAtTheRangeEnds) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    const FloatCase cases[] = {
        {"f=3.4028235e38", kMax},
        {"f=-3.4028235e38", -kMax},
        {"f=3.40282356779733661637e38", kInf},  // the limit itself: ties go to even, which is infinity
        {"f=3.402823567797336e38", kMax},       // just below it
        {"f=-3.40282356779733661637e38", -kInf},
        {"f=1e39", kInf},
        {"f=1e-50", 0.0f},
        {"f=0.1", 0.1f},
    };
    for (const auto& each : cases) {
        Note(each.note);
        // The comparison is exact because EXPECT_FLOAT_EQ tolerates a few steps of difference and
        // would take the largest float and infinity as equal.
        EXPECT_EQ(ParamGetFloat(1, "f", 9.0f), each.expected) << each.note;
    }
}

TEST_F(ParamAccessorsTest, ObjectsByNameAndNumber) {
    Note("target=Lever;num=42;none=Nobody;empty=;missingnum=43");
    EXPECT_EQ(ParamGetObject(1, "target", 5), 42);
    EXPECT_EQ(ParamGetObject(1, "num", 5), 42);
    // A value that matches no object gives 0; the default 5 is kept for a missing name.
    EXPECT_EQ(ParamGetObject(1, "none", 5), 0);
    EXPECT_EQ(ParamGetObject(1, "empty", 5), 0);
    EXPECT_EQ(ParamGetObject(1, "missingnum", 5), 0);
    EXPECT_EQ(ParamGetObject(1, "absent", 5), 5);
}

TEST_F(ParamAccessorsTest, WithoutCacheEveryReaderGivesItsDefaultAndAsksNothing) {
    Note("a=1");
    ReleaseParamCache();
    // Forgets the interfaces obtained so far, so that the final check covers the readers' calls
    // alone.
    host.ClearObtained();
    const char* fallback = "d";
    EXPECT_EQ(ParamGetString(1, "a", fallback), fallback);
    EXPECT_EQ(ParamGetInt(1, "a", 5), 5);
    EXPECT_EQ(ParamGetTime(1, "a", 6), 6);
    EXPECT_FLOAT_EQ(ParamGetFloat(1, "a", 7.0f), 7.0f);
    EXPECT_EQ(ParamGetObject(1, "a", 8), 8);
    EXPECT_FALSE(ParamExists(1, "a"));
    EXPECT_FALSE(ParamExistsDirect(1, "a"));
    EXPECT_TRUE(host.Obtained().empty());
}

TEST_F(ParamAccessorsTest, ObjectReaderWithoutObjectService) {
    Note("target=Lever;empty=");
    host.faults.missing.insert("IObjectSrv");
    try {
        ParamGetObject(1, "target", 5);
        ADD_FAILURE() << "no exception";
    } catch (const no_interface& failure) {
        EXPECT_STREQ(failure.what(), "interface not available (IObjectSrv)");
    }
    EXPECT_EQ(ParamGetObject(1, "empty", 5), 0);  // an empty text never asks
    EXPECT_EQ(ParamGetObject(1, "absent", 5), 5);
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the quest tests a suite name of their own.
class QuestReferenceTest : public ParamAccessorsTest {};

struct QuestCase {
    const char* note;
    int asInt;   // ParamGetInt with default 99
    int asTime;  // ParamGetTime with default 77
};

TEST_F(QuestReferenceTest, DollarValuesReadQuestVariables) {
    host.world.quests["Kills"] = 7;
    host.world.quests["T"] = 1500;
    host.world.quests[""] = 3;
    // The key ends in a space, so a reader that trimmed the name would miss it and give the
    // default.
    host.world.quests["Sp "] = 4;
    const QuestCase cases[] = {
        {"n=$Kills", 7, 7},    {"n='$Kills'", 7, 7},  // quotes go before the "$" is looked at
        {"n=$kills", 99, 77},                         // quest names keep their case; undefined gives the default
        {"n=$Nobody", 99, 77}, {"n=$T", 1500, 1500},  // a time from a variable has no unit
        {"n=$", 3, 3},                                // the empty name is asked for
        {"n=$Sp ", 4, 4},                             // trailing white space belongs to the name
    };
    for (const auto& each : cases) {
        Note(each.note);
        EXPECT_EQ(ParamGetInt(1, "n", 99), each.asInt) << each.note;
        EXPECT_EQ(ParamGetTime(1, "n", 77), each.asTime) << each.note;
    }
}

TEST_F(QuestReferenceTest, MissingQuestServiceRaisesOnlyForDollarValues) {
    Note("n=$Kills;m=5;f=$Kills");
    host.faults.missing.insert("IQuestSrv");
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share one braced list.
    for (const auto& read : {+[] { ParamGetInt(1, "n", 0); }, +[] { ParamGetTime(1, "n", 0); }}) {
        try {
            read();
            ADD_FAILURE() << "no exception";
        } catch (const no_interface& failure) {
            EXPECT_STREQ(failure.what(), "interface not available (IQuestSrv)");
        }
    }
    EXPECT_EQ(ParamGetInt(1, "m", 0), 5);
    // The float reader does not look up "$" values: the text holds no number, so it gives 0, and
    // the missing service goes unnoticed.
    EXPECT_FLOAT_EQ(ParamGetFloat(1, "f", 1.0f), 0.0f);
}

}  // namespace
