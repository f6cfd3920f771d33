// Case-insensitive comparison of names over ASCII, as the engine compares
// message names, class names and parameter names: letters A-Z are folded
// to a-z, every other byte (0x80 and above included) compares as itself,
// taken unsigned. Locale-independent, allocation-free.
#ifndef BRACKLE_LIB_NOCASE_COMPARE_H
#define BRACKLE_LIB_NOCASE_COMPARE_H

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

#endif
