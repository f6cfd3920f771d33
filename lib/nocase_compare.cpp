#include "lib/nocase_compare.h"

namespace {

inline int FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

}  // namespace

int StrCmpNoCase(const char* a, const char* b) noexcept {
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
    for (;; ++left, ++right) {
        const int difference = FoldAscii(*left) - FoldAscii(*right);
        if (difference != 0 || *left == '\0') return difference;
    }
}
