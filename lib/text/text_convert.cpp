/*
 * Turns parameter texts into integer times and packed colours, answering malformed input with a
 * number instead of an error. Times go through ReadTime, which scans sign and digits once and then
 * applies the unit byte; strtotime only adds the null check. Colours are built from pairs of
 * lookups in the hexadecimal table.
 */
#include "lib/text/text_convert.h"

#include <array>
#include <cstring>

#include "host/engine_text.h"

namespace {

constexpr std::array<unsigned char, 256> MakeHexTable() {
    std::array<unsigned char, 256> table{};
    for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<unsigned char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<unsigned char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 10);
    return table;
}

// The 32 bits of `bits` read as a two's-complement signed value, without
// relying on an implementation-defined conversion.
int32_t AsSigned(uint32_t bits) {
    if (bits <= 0x7FFFFFFFu) return static_cast<int32_t>(bits);
    return static_cast<int32_t>(bits - 0x80000000u) + INT32_MIN;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const std::array<unsigned char, 256> g_cHexTable = MakeHexTable();

sTimeRead ReadTime(const char* text) {
    const char* scan = SkipWhiteSpace(text);
    bool negative = false;
    if (*scan == '+' || *scan == '-') {
        negative = *scan == '-';
        ++scan;
    }
    const char* const digits = scan;
    uint64_t magnitude = 0;
    bool tooLarge = false;
    for (; IsDigit(*scan); ++scan) {
        if (!tooLarge) {
            magnitude = magnitude * 10 + static_cast<uint64_t>(*scan - '0');
            // Stopping at the first excess keeps the 64-bit magnitude from overflowing, while the
            // scan still runs on to find the unit byte.
            tooLarge = magnitude > 0xFFFFFFFFu;
        }
    }
    const size_t numberLength = scan != digits ? static_cast<size_t>(scan - text) : 0;
    uint32_t bits = 0xFFFFFFFFu;  // what an unsigned 32-bit read reports beyond its range
    // "-5" gives 0xFFFFFFFB, which AsSigned turns into -5; a number too large keeps all bits set
    // and becomes -1.
    if (!tooLarge) bits = negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
    int32_t value = AsSigned(bits);
    // Multiplied unsigned so that overflow wraps: "2m" gives 120000, "40000m" gives -1894967296,
    // and "-2s" stays -2.
    if (value > 0) value = AsSigned(static_cast<uint32_t>(value) * TimeUnitFactor(*scan));
    return sTimeRead{value, numberLength, magnitude, negative, *scan};
}

int strtotime(const char* text) { return text != nullptr ? ReadTime(text).value : 0; }

uint32_t strtocolor(const char* text) {
    if (text == nullptr || text[0] != '#') return 0;
    const unsigned char* digits = reinterpret_cast<const unsigned char*>(text + 1);
    // Checked before any lookup, so a short text such as "#12" is never read past its end.
    for (int i = 0; i < 6; ++i) {
        if (digits[i] == '\0') return 0;
    }
    // "#FF8000" gives red 255, green 128 and blue 0, so 33023.
    const uint32_t red = g_cHexTable[digits[0]] * 16u + g_cHexTable[digits[1]];
    const uint32_t green = g_cHexTable[digits[2]] * 16u + g_cHexTable[digits[3]];
    const uint32_t blue = g_cHexTable[digits[4]] * 16u + g_cHexTable[digits[5]];
    return red + 256u * green + 65536u * blue;
}
