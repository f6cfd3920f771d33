#include "lib/links/link_weight.h"

#include <limits>

#include "host/engine_text.h"

namespace {

// The digit's value in `base`, or -1 when it is not a digit of that base.
int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

}  // namespace

bool ReadLeadingInteger(const char* text, int32_t& value) {
    if (text == nullptr) return false;
    const char* p = text;
    p = SkipWhiteSpace(p);
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';

    int base = 10;
    bool anyDigit = false;
    if (*p == '0') {
        // "0" alone, "0x" without hexadecimal digits and "08" all read 0.
        anyDigit = true;
        ++p;
        base = 8;
        if ((*p == 'x' || *p == 'X')) {
            base = 16;
            ++p;
        }
    }
    // Magnitude saturates just past the largest one that fits (2^31).
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + 1;
    uint64_t magnitude = 0;
    for (int digit; (digit = DigitValue(*p, base)) >= 0; ++p) {
        anyDigit = true;
        magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (magnitude > kLimit) magnitude = kLimit;
    }
    if (!anyDigit) return false;
    if (negative) {
        value = magnitude >= kLimit ? std::numeric_limits<int32_t>::min() : -static_cast<int32_t>(magnitude);
    } else {
        value = magnitude >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
    }
    return true;
}

int32_t LinkWeightFromText(const char* text) {
    int32_t weight = 1;
    ReadLeadingInteger(text, weight);
    return weight == 0 ? 1 : weight;
}
