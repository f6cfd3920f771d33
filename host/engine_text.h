// The engine's two rules for text, in one place for every side of the
// boundary (module, simulated host, tools):
//  - names (messages, classes, parameters, objects, properties) are
//    compared without regard to ASCII case: A-Z fold to a-z, every other
//    byte (white space, 0x80 and above) compares as itself, taken
//    unsigned; on a common prefix the shorter sorts first;
//  - white space is exactly space, tab, line feed, vertical tab, form feed
//    and carriage return; no byte of 0x80 or above is white space.
// Locale-independent and allocation-free. Zero-terminated texts and
// string_views (which may hold any byte) have a form each; the functors
// serve ordered and hashed containers keyed by names.
#ifndef BRACKLE_HOST_ENGINE_TEXT_H
#define BRACKLE_HOST_ENGINE_TEXT_H

#include <cassert>
#include <cstddef>
#include <string_view>

constexpr unsigned char FoldAsciiCase(unsigned char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Negative, zero or positive as `a` sorts before, equal to or after `b`
// once both are folded to lower case. REQUIRES: both texts non-null.
// Usable in constant expressions (the class table is checked at compile time).
constexpr int StrCmpNoCase(const char* a, const char* b) noexcept {
    assert(a != nullptr && b != nullptr);
    for (;; ++a, ++b) {
        const unsigned char left = static_cast<unsigned char>(*a);
        const int difference = FoldAsciiCase(left) - FoldAsciiCase(static_cast<unsigned char>(*b));
        if (difference != 0 || left == '\0') return difference;
    }
}

// True when the texts are equal without regard to case. REQUIRES: non-null.
constexpr bool StrEqualNoCase(const char* a, const char* b) noexcept { return StrCmpNoCase(a, b) == 0; }

// Strict weak ordering for containers keyed by zero-terminated names.
struct strless_nocase {
    bool operator()(const char* a, const char* b) const noexcept { return StrCmpNoCase(a, b) < 0; }
};

// Negative, zero or positive as a sorts before, with or after b.
inline int CompareNoCase(std::string_view a, std::string_view b) noexcept {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char ca = FoldAsciiCase(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldAsciiCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

inline bool EqualNoCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// The case-insensitive less-than of names. Transparent, so any string-like
// key (const char*, std::string, std::string_view) is looked up without
// building a std::string.
struct stringless_nocase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return CompareNoCase(a, b) < 0; }
};

// Hash and equality for hashed containers keyed by names: names that are
// equal without regard to case hash alike. Transparent like the above.
struct stringhash_nocase {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        std::size_t hash = static_cast<std::size_t>(14695981039346656037ull);  // FNV-1a
        for (const char c : text) {
            hash ^= FoldAsciiCase(static_cast<unsigned char>(c));
            hash *= static_cast<std::size_t>(1099511628211ull);
        }
        return hash;
    }
};
struct stringequal_nocase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return EqualNoCase(a, b); }
};

inline bool IsWhiteSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first byte of `text` that is not white space. REQUIRES: text not null.
inline char* SkipWhiteSpace(char* text) noexcept {
    assert(text != nullptr);
    while (IsWhiteSpace(*text)) ++text;
    return text;
}
inline const char* SkipWhiteSpace(const char* text) noexcept {
    assert(text != nullptr);
    while (IsWhiteSpace(*text)) ++text;
    return text;
}

#endif
