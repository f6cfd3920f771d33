// Conversions of parameter texts that scripts and the design-note readers
// share: times with a unit letter, "#" colour codes, hexadecimal digits.
#ifndef BRACKLE_LIB_TEXT_TEXT_CONVERT_H
#define BRACKLE_LIB_TEXT_TEXT_CONVERT_H

#include <array>
#include <cstddef>
#include <cstdint>

// The hexadecimal digit value of each byte: 0-9, A-F and a-f give 0 to 15,
// every other byte 0.
extern const std::array<unsigned char, 256> g_cHexTable;

// A time in milliseconds: the leading number read as an unsigned 32-bit
// decimal (white space and a sign first; "-" negates modulo 2^32; too large
// gives 4294967295), taken as signed. When it is above 0, the byte right
// after the digits picks the unit: "m"/"M" minutes, "s"/"S" seconds,
// anything else milliseconds; the product keeps its low 32 bits (wraps).
// Null gives 0.
int strtotime(const char* text);

// What strtotime reads from a text, step by step, for tools that explain a
// time: the number's bytes (white space, sign and digits; 0 when there are
// no digits), the magnitude written (stops growing past 4294967295, so
// anything beyond that range stays beyond it), its sign, the unit byte
// (the byte after the digits, 0 at the end) and the time itself.
struct sTimeRead {
    int32_t value;
    size_t numberLength;
    uint64_t magnitude;
    bool negative;
    char unit;
};

// The reading strtotime returns the value of. REQUIRES: text not null.
sTimeRead ReadTime(const char* text);

// The milliseconds of one unit of a time, by the byte after its digits:
// 60000 for "m"/"M", 1000 for "s"/"S", 1 for anything else.
inline uint32_t TimeUnitFactor(char unit) {
    if (unit == 'm' || unit == 'M') return 60000;
    if (unit == 's' || unit == 'S') return 1000;
    return 1;
}

// A colour from "#RRGGBB" (bytes after the sixth digit ignored; a byte that
// is no hexadecimal digit counts as 0): red + 256 green + 65536 blue. 0 when
// the text is null, does not start with "#" or has fewer than six bytes after it.
uint32_t strtocolor(const char* text);

#endif
