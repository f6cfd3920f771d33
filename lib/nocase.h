// Name comparison without regard to ASCII letter case, as design-note
// parameter names and the module's fixed words are compared.
//
// Only A-Z fold to a-z; every other byte (white space, bytes of 0x80 and
// above) must match exactly. Ordering compares the folded bytes as unsigned
// values, shorter first on a common prefix. Nothing here allocates.
#ifndef BRACKLE_LIB_NOCASE_H
#define BRACKLE_LIB_NOCASE_H

#include <string_view>

inline unsigned char FoldAsciiCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Negative, zero or positive as a sorts before, with or after b.
inline int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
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
