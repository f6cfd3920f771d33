// Reading numbers from parameter texts as the 32-bit C library would, on
// every build: a value beyond the 32-bit range gives the nearest end of that
// range (a 64-bit `long` is clamped, never narrowed with a cast), and a text
// without a number gives 0 whatever the C library makes of its sign.
#ifndef BRACKLE_LIB_NUMBER_READ_H
#define BRACKLE_LIB_NUMBER_READ_H

#include <cstdint>
#include <cstdlib>

#include "host/number_convert.h"

// `strtol(text, nullptr, base)` clamped to 32 bits. REQUIRES: text not null.
inline int32_t ReadInt32(const char* text, int base) { return ClampToInt32(std::strtol(text, nullptr, base)); }

// `strtod(text, nullptr)` rounded to the nearest float; 0 (positive) when
// the text holds no number. The Windows build's strtod answers -0.0 for a
// sign with no digits ("-x"), where glibc answers 0.0: the text holds no
// number either way, so its sign must not reach the value.
// REQUIRES: text not null.
inline float ReadFloat(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end == text ? 0.0f : NarrowToFloat(value);
}

#endif
