// Paths that only a 32-bit build takes: there `long` is 32 bits, so the
// integer reader's C library stops at the range's ends and only errno tells
// a number written there from one beyond; and the message records have the
// host's own layout, the "Sim" flag at byte 56. The native builds run the
// same rows through their other paths; the linux32 build runs these.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/records.h"
#include "lib/text/number_read.h"

namespace {

TEST(ThirtyTwoBitPaths, TheIntegerReaderTellsTheRangesEndsFromNumbersBeyondThem) {
    struct Case {
        const char* text;
        int base;
        int32_t value;
        bool beyond;
    };
    const Case cases[] = {
        {"2147483647", 10, INT32_MAX, false},
        {"2147483646", 10, INT32_MAX - 1, false},
        {"2147483648", 10, INT32_MAX, true},
        {"-2147483648", 10, INT32_MIN, false},
        {"-2147483647", 10, INT32_MIN + 1, false},
        {"-2147483649", 10, INT32_MIN, true},
        {"0x7FFFFFFF", 0, INT32_MAX, false},
        {"0x80000000", 0, INT32_MAX, true},
        {"99999999999999999999", 10, INT32_MAX, true},  // beyond a 64-bit long too
        {"-99999999999999999999", 10, INT32_MIN, true},
        {"12", 10, 12, false},
    };
    for (const Case& c : cases) {
        const sIntegerRead read = ReadInt32Span(c.text, c.base);
        EXPECT_EQ(read.value, c.value) << c.text;
        EXPECT_EQ(read.beyondRange, c.beyond) << c.text;
        EXPECT_EQ(read.length, std::strlen(c.text)) << c.text;
    }
}

TEST(ThirtyTwoBitPaths, TheSimFlagIsReadWhereTheHostWritesIt) {
    // The flag follows the common part, wherever a build's pointers put it.
    EXPECT_EQ(offsetof(sSimMsg, starting), sizeof(sScrMsg));
    if (sizeof(void*) != 4) GTEST_SKIP() << "the host's byte layout is that of a 32-bit build";
    EXPECT_EQ(offsetof(sSimMsg, starting), 56u);
    for (const int32_t flag : {0, 1, -1, 0x100}) {
        // A record as the host lays it out: bytes, the flag at byte 56.
        alignas(sSimMsg) unsigned char record[sizeof(sSimMsg)];
        std::memset(record, 0xA5, sizeof record);
        std::memcpy(record + 56, &flag, sizeof flag);
        EXPECT_EQ(SimMessageStarting(reinterpret_cast<const sScrMsg*>(record)), flag != 0) << flag;
    }
}

}  // namespace
