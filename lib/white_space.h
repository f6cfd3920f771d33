// White space as the library trims and counts it: space, tab, line feed,
// vertical tab, form feed and carriage return. No byte of 0x80 or above is
// white space, whatever the C library's locale says.
#ifndef BRACKLE_LIB_WHITE_SPACE_H
#define BRACKLE_LIB_WHITE_SPACE_H

inline bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first byte of `text` that is not white space. REQUIRES: text not null.
inline char* SkipWhiteSpace(char* text) {
    while (IsWhiteSpace(*text)) ++text;
    return text;
}
inline const char* SkipWhiteSpace(const char* text) {
    while (IsWhiteSpace(*text)) ++text;
    return text;
}

#endif
