// Times, colours and hexadecimal digits read from parameter texts.
#include <gtest/gtest.h>

#include <climits>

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
        {"5ms", 300000},        // only the byte after the digits counts
        {"1.5s", 1},            // "." is not a unit
        {"5 s", 5},
        {"  +7s", 7000},
        {"-5s", -5},            // not above 0: no unit
        {"0s", 0},
        {"abc", 0},
        {"", 0},
        {"s", 0},
        {"4294967295", -1},     // all 32 bits: -1 as signed, no unit looked at
        {"99999999999s", -1},   // beyond the unsigned range: 4294967295
        {"-4294967295", 1},     // negated modulo 2^32
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},
        {"35792s", 35792000},
        {"35792m", -2147447296},  // 2147520000 wraps
        {"2147483647s", -1000},  // wraps
    };
    for (const auto& each : cases) EXPECT_EQ(strtotime(each.text), each.ms) << each.text;
    EXPECT_EQ(strtotime(nullptr), 0);
}

struct ColourCase {
    const char* text;
    uint32_t colour;
};

TEST(Strtocolor, HashAndSixDigits) {
    const ColourCase cases[] = {
        {"#FF8000", 33023u}, {"#ff8000", 33023u}, {"FF8000", 0u},         {"#FF80", 0u},
        {"#FF8000AA", 33023u}, {"#GG0000", 0u},   {"#0000FF", 0xFF0000u}, {"#00ff00", 0x00FF00u},
        {"#", 0u},           {"", 0u},            {"#G1zz10", 0x100001u},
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
