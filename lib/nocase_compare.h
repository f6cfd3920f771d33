// Case-insensitive comparison of names over ASCII, as the engine compares
// message names, class names and parameter names: letters A-Z are folded
// to a-z, every other byte (white space, 0x80 and above) compares as
// itself, taken unsigned; on a common prefix the shorter sorts first.
// Locale-independent, allocation-free. Zero-terminated texts and
// string_views (which may hold any byte) have a form each.
#ifndef BRACKLE_LIB_NOCASE_COMPARE_H
#define BRACKLE_LIB_NOCASE_COMPARE_H

#include <cstddef>
#include <string_view>

inline unsigned char FoldAsciiCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Negative, zero or positive as `a` sorts before, equal to or after `b`
// once both are folded to lower case. REQUIRES: both texts non-null.
int StrCmpNoCase(const char* a, const char* b) noexcept;

// True when the texts are equal without regard to case. REQUIRES: non-null.
inline bool StrEqualNoCase(const char* a, const char* b) noexcept { return StrCmpNoCase(a, b) == 0; }

// Strict weak ordering for containers keyed by names: a before b when the
// case-insensitive comparison of a and b is negative.
struct strless_nocase {
    bool operator()(const char* a, const char* b) const noexcept { return StrCmpNoCase(a, b) < 0; }
};

// Negative, zero or positive as a sorts before, with or after b.
inline int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char ca = FoldAsciiCase(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldAsciiCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// The case-insensitive less-than of parameter names. Transparent, so any
// string-like key (const char*, std::string_view) is looked up without
// building a std::string.
struct stringless_nocase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

#endif
