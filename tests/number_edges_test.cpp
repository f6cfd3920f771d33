// Every reader of numbers at the ends of its range, just inside them and
// just beyond: the integer reader of the parameters (base 0) and of the
// variant record (base 10), the link-weight reader, the time reader (an
// unsigned read taken as signed), the narrowing of wider values to 32 bits
// and to float. A reader that saturates one step early, or wraps where it
// must saturate, reads one of these rows wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/multi_parm.h"
#include "host/number_convert.h"
#include "lib/links/link_weight.h"
#include "lib/text/number_read.h"
#include "lib/text/text_convert.h"
#include "support/library_fixture.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct TextCase {
    const char* text;
    int32_t parameter;  // ReadInt32 base 0, as ParamGetInt reads
    int32_t variant;    // a text variant's integer conversion (base 10)
    int32_t weight;     // LinkWeightFromText
    int32_t time;       // strtotime
};

class NumberEdgesTest : public LibraryTest {};

TEST_F(NumberEdgesTest, IntegerReadersAtTheEndsOfTheRangeAndJustInside) {
    const TextCase cases[] = {
        {"2147483647", kMax, kMax, kMax, kMax},
        {"2147483646", kMax - 1, kMax - 1, kMax - 1, kMax - 1},
        {"2147483648", kMax, kMax, kMax, kMin},  // the time reader reads unsigned 32 bits
        {"-2147483648", kMin, kMin, kMin, kMin},
        {"-2147483647", kMin + 1, kMin + 1, kMin + 1, kMin + 1},
        {"-2147483649", kMin, kMin, kMin, kMax},  // unsigned negation: 2^32 - 2147483649
        {"0x7FFFFFFF", kMax, 0, kMax, 0},
        {"0x7ffffffe", kMax - 1, 0, kMax - 1, 0},
        {"0x80000000", kMax, 0, kMax, 0},
        {"-0x7FFFFFFF", kMin + 1, 0, kMin + 1, 0},
        {"-0x80000001", kMin, 0, kMin, 0},
        {"017777777776", kMax - 1, kMax, kMax - 1, -1},  // octal for the first two
        {"4294967295", kMax, kMax, kMax, -1},
        {"4294967296", kMax, kMax, kMax, -1},  // beyond the unsigned range: all ones
        {"-4294967295", kMin, kMin, kMin, 1},
        {"1000", 1000, 1000, 1000, 1000},
        {"-1000", -1000, -1000, -1000, -1000},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadInt32(c.text, 0), c.parameter);
        EXPECT_EQ(static_cast<int>(cMultiParm(c.text)), c.variant);
        EXPECT_EQ(LinkWeightFromText(c.text), c.weight);
        EXPECT_EQ(strtotime(c.text), c.time);
    }
}

TEST_F(NumberEdgesTest, WideValuesNarrowedToThe32BitRange) {
    struct WideCase {
        long long value;
        int32_t clamped;
    };
    const WideCase cases[] = {
        {kMax, kMax},
        {kMax - 1LL, kMax - 1},
        {kMax + 1LL, kMax},
        {kMin, kMin},
        {kMin + 1LL, kMin + 1},
        {kMin - 1LL, kMin},
        {0, 0},
        {std::numeric_limits<long long>::max(), kMax},
        {std::numeric_limits<long long>::min(), kMin},
    };
    for (const WideCase& c : cases) EXPECT_EQ(ClampToInt32(c.value), c.clamped) << c.value;

    // A float variant's integer conversion truncates toward zero and
    // saturates: 2147483520 is the largest float below 2^31.
    struct FloatCase {
        float value;
        int32_t truncated;
    };
    const FloatCase floats[] = {
        {2147483520.0f, 2147483520}, {2147483648.0f, kMax}, {-2147483648.0f, kMin}, {-2147483520.0f, -2147483520},
        {-2147483904.0f, kMin},      {1e30f, kMax},         {-1e30f, kMin},         {-2.5f, -2},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(static_cast<int>(cMultiParm(c.value)), c.truncated) << c.value;
}

TEST_F(NumberEdgesTest, DoublesNarrowedToFloatAtTheEndsOfItsRange) {
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    constexpr double kRoundingLimit = 0x1.ffffffp127;  // half a step past the largest float
    struct FloatCase {
        double value;
        float narrowed;
    };
    const FloatCase cases[] = {
        {0x1.fffffep127, kFloatMax},
        {0x1.fffffcp127, 0x1.fffffcp127f},  // one step inside
        {std::nextafter(kRoundingLimit, 0.0), kFloatMax},
        {kRoundingLimit, std::numeric_limits<float>::infinity()},
        {-0x1.fffffep127, -kFloatMax},
        {-std::nextafter(kRoundingLimit, 0.0), -kFloatMax},
        {-kRoundingLimit, -std::numeric_limits<float>::infinity()},
        {1e300, std::numeric_limits<float>::infinity()},
    };
    for (const FloatCase& c : cases) EXPECT_EQ(NarrowToFloat(c.value), c.narrowed) << c.value;
    EXPECT_EQ(ReadFloat("3.4028234663852886e38"), kFloatMax);
    EXPECT_EQ(ReadFloat("-3.4028235e38"), -kFloatMax);
    EXPECT_TRUE(std::isinf(ReadFloat("3.5e38")));
}

}  // namespace
