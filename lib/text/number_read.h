// Reading numbers from parameter texts as the 32-bit C library would, on
// every build: a value beyond the 32-bit range gives the nearest end of that
// range (a 64-bit `long` is clamped, never narrowed with a cast), and a text
// without a number gives 0 whatever the C library makes of its sign.
#ifndef BRACKLE_LIB_TEXT_NUMBER_READ_H
#define BRACKLE_LIB_TEXT_NUMBER_READ_H

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/number_convert.h"

// What the integer reader reads from a text, and how much of it: `length`
// bytes (white space, sign and digits; 0 when the text starts with no
// number), and whether the number written lies beyond the 32-bit range
// (then `value` is the nearest end of it). Tools that explain a value take
// these, so they cannot read a number another way than the reader does.
struct sIntegerRead {
    int32_t value;
    size_t length;
    bool beyondRange;
};

// `strtol(text, &end, base)` clamped to 32 bits. REQUIRES: text not null.
inline sIntegerRead ReadInt32Span(const char* text, int base) {
    char* end = nullptr;
    const long read = std::strtol(text, &end, base);
    const int32_t value = ClampToInt32(read);
    bool beyond = static_cast<long long>(read) != value;
    // A `long` of 32 bits stops at its ends: only errno tells a number
    // written there from one beyond. Asked again only then, since errno is
    // not free and is left as it was on the common way.
    if (!beyond && (read == LONG_MAX || read == LONG_MIN)) {
        errno = 0;
        std::strtol(text, nullptr, base);
        beyond = errno == ERANGE;
    }
    return sIntegerRead{value, static_cast<size_t>(end - text), beyond};
}

// `strtol(text, nullptr, base)` clamped to 32 bits. REQUIRES: text not null.
inline int32_t ReadInt32(const char* text, int base) { return ReadInt32Span(text, base).value; }

// What the float reader reads, and how many bytes of the text (0 when the
// text holds no number).
struct sFloatRead {
    float value;
    size_t length;
};

// `strtod(text, &end)` rounded to the nearest float; 0 (positive) when the
// text holds no number. The Windows build's strtod answers -0.0 for a sign
// with no digits ("-x"), where glibc answers 0.0: the text holds no number
// either way, so its sign must not reach the value.
// REQUIRES: text not null.
inline sFloatRead ReadFloatSpan(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text) return sFloatRead{0.0f, 0};
    return sFloatRead{NarrowToFloat(value), static_cast<size_t>(end - text)};
}

// ReadFloatSpan's value. REQUIRES: text not null.
inline float ReadFloat(const char* text) { return ReadFloatSpan(text).value; }

#endif
