// Reading numbers from parameter texts as the 32-bit C library would, on
// every build: a value beyond the 32-bit range gives the nearest end of that
// range (a 64-bit `long` is clamped, never narrowed with a cast).
#ifndef BRACKLE_LIB_NUMBER_READ_H
#define BRACKLE_LIB_NUMBER_READ_H

#include <cstdint>
#include <cstdlib>

#include "host/number_convert.h"

// `strtol(text, nullptr, base)` clamped to 32 bits. REQUIRES: text not null.
inline int32_t ReadInt32(const char* text, int base) { return ClampToInt32(std::strtol(text, nullptr, base)); }

// `strtod(text, nullptr)` rounded to the nearest float. REQUIRES: text not null.
inline float ReadFloat(const char* text) { return NarrowToFloat(std::strtod(text, nullptr)); }

#endif
