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

// A double rounded to the nearest float, as the reader promises: a value
// just past the largest float still rounds down to it, and only one at or
// beyond the rounding limit (the largest float plus half its last step,
// where rounding to even goes up) becomes an infinity of its sign. NaN
// stays NaN. The range tests come first because a cast of an out-of-range
// value is undefined behaviour.
inline float NarrowToFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    constexpr double kRoundingLimit = 0x1.ffffffp127;  // kMax + 2^103, half a step of kMax
    if (value >= kRoundingLimit) return std::numeric_limits<float>::infinity();
    if (value <= -kRoundingLimit) return -std::numeric_limits<float>::infinity();
    if (value > kMax) return std::numeric_limits<float>::max();
    if (value < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

#endif
