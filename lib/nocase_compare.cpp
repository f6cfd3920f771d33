/*
 * Compares two zero-terminated texts byte by byte after folding case.
 */
#include "lib/nocase_compare.h"

int StrCmpNoCase(const char* a, const char* b) noexcept {
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
    for (;; ++left, ++right) {
        const int difference = FoldAsciiCase(*left) - FoldAsciiCase(*right);
        // When the bytes match, a zero in left is also the end of right.
        if (difference != 0 || *left == '\0') return difference;
    }
}
