// Times, colours and hexadecimal digits read from parameter texts.
#include <gtest/gtest.h>

#include <climits>

#include "lib/text/number_read.h"
#include "lib/text/text_convert.h"

namespace {

struct TimeCase {
    const char* text;
    int ms;
};

TEST(Strtotime, NumbersAndUnits) {
    const TimeCase cases[] = {
        {"250", 250},
        {"5s", 5000},
        {"5S", 5000},
        {"2m", 120000},
        {"2M", 120000},
        {"5ms", 300000},  // only the byte after the digits counts
        {"1.5s", 1},      // "." is not a unit
        {"5 s", 5},
        {"  +7s", 7000},
        {"-5s", -5},  // not above 0: no unit
        {"0s", 0},
        {"abc", 0},
        {"", 0},
        {"s", 0},
        {"4294967295", -1},    // all 32 bits: -1 as signed, no unit looked at
        {"99999999999s", -1},  // beyond the unsigned range: 4294967295
        {"-4294967295", 1},    // negated modulo 2^32
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},
        {"35792s", 35792000},
        {"35792m", -2147447296},  // 2147520000 wraps
        {"2147483647s", -1000},   // wraps
    };
    for (const auto& each : cases) EXPECT_EQ(strtotime(each.text), each.ms) << each.text;
    EXPECT_EQ(strtotime(nullptr), 0);
}

struct ColourCase {
    const char* text;
    uint32_t colour;
};

// How far each reader reads, which the note explainer shows: the bytes of
// the number (white space and sign included), and whether it lay beyond
// the reader's range.
struct TimeReadCase {
    const char* text;
    int ms;
    size_t numberLength;
    uint64_t magnitude;
    char unit;
};

TEST(ReadTime, TellsTheNumbersBytesMagnitudeAndUnit) {
    const TimeReadCase cases[] = {
        {"5ms", 300000, 1, 5, 'm'},
        {"  -5s", -5, 4, 5, 's'},
        {"+", 0, 0, 0, '\0'},  // a sign without digits is no number
        {"abc", 0, 0, 0, 'a'},
        {"99999999999", -1, 11, 99999999999u, '\0'},  // stops growing past 32 bits
        {"3000000s", -1294967296, 7, 3000000, 's'},
    };
    for (const TimeReadCase& each : cases) {
        const sTimeRead read = ReadTime(each.text);
        EXPECT_EQ(read.value, each.ms) << each.text;
        EXPECT_EQ(read.value, strtotime(each.text)) << each.text;
        EXPECT_EQ(read.numberLength, each.numberLength) << each.text;
        EXPECT_EQ(read.unit, each.unit) << each.text;
        if (each.magnitude <= 0xFFFFFFFFu) {
            EXPECT_EQ(read.magnitude, each.magnitude) << each.text;
        } else {
            EXPECT_GT(read.magnitude, 0xFFFFFFFFu) << each.text;
        }
    }
}

struct IntegerReadCase {
    const char* text;
    int base;
    int32_t value;
    size_t length;
    bool beyondRange;
};

TEST(ReadInt32Span, TellsTheNumbersBytesAndItsRange) {
    const IntegerReadCase cases[] = {
        {" 12abc", 0, 12, 3, false},
        {"0x10", 0, 16, 4, false},
        {"0x10", 10, 0, 1, false},
        {"abc", 0, 0, 0, false},
        {"2147483647", 0, INT32_MAX, 10, false},  // the end itself is in range
        {"2147483648", 0, INT32_MAX, 10, true},
        {"-2147483648", 0, INT32_MIN, 11, false},
        {"-2147483649", 0, INT32_MIN, 11, true},
        {"99999999999999999999", 0, INT32_MAX, 20, true},  // beyond a 64-bit long too
        {"0xFFFFFFFF", 0, INT32_MAX, 10, true},
    };
    for (const IntegerReadCase& each : cases) {
        const sIntegerRead read = ReadInt32Span(each.text, each.base);
        EXPECT_EQ(read.value, each.value) << each.text;
        EXPECT_EQ(read.value, ReadInt32(each.text, each.base)) << each.text;
        EXPECT_EQ(read.length, each.length) << each.text;
        EXPECT_EQ(read.beyondRange, each.beyondRange) << each.text;
    }
    const sFloatRead half = ReadFloatSpan(" 2,5");
    EXPECT_EQ(half.value, 2.0f);
    EXPECT_EQ(half.length, 2u);
    EXPECT_EQ(ReadFloatSpan("-x").length, 0u);
}

TEST(Strtocolor, HashAndSixDigits) {
    const ColourCase cases[] = {
        {"#FF8000", 33023u},    {"#ff8000", 33023u},    {"FF8000", 0u},         {"#FF80", 0u}, {"#FF8000AA", 33023u},
        {"#GG0000", 0u},        {"#0000FF", 0xFF0000u}, {"#00ff00", 0x00FF00u}, {"#", 0u},     {"", 0u},
        {"#G1zz10", 0x100001u},
    };
    for (const auto& each : cases) EXPECT_EQ(strtocolor(each.text), each.colour) << each.text;
    EXPECT_EQ(strtocolor(nullptr), 0u);
}

TEST(HexTable, DigitsAndEverythingElse) {
    for (int c = 0; c < 256; ++c) {
        int expected = 0;
        if (c >= '0' && c <= '9') expected = c - '0';
        if (c >= 'A' && c <= 'F') expected = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') expected = c - 'a' + 10;
        EXPECT_EQ(g_cHexTable[static_cast<size_t>(c)], expected) << c;
    }
}

}  // namespace
