// Narrowing conversions with defined results everywhere.
//
// Host values are 32-bit; the C library reads wider types. A plain cast of
// an out-of-range value is undefined behaviour, so these saturate instead,
// which is what the 32-bit host's own library calls produce.
#ifndef BRACKLE_HOST_NUMBER_CONVERT_H
#define BRACKLE_HOST_NUMBER_CONVERT_H

#include <cstdint>
#include <limits>

// A `long` (64-bit on some builds) clamped to the 32-bit range, as a 32-bit
// `strtol` would have reported it.
inline int32_t ClampToInt32(long long value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// A double rounded to the nearest float; values beyond the float range
// become infinities of their sign, NaN stays NaN.
inline float NarrowToFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) return std::numeric_limits<float>::infinity();
    if (value < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

#endif
