#include "lib/text/text_split.h"

#include <cassert>
#include <cstring>

namespace {

// True when `c` is one of the bytes of `set` (the terminating zero is not a member).
bool InSet(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// The closing byte of the stretch opened at `open`, or null when none:
// the next `*open` that is not directly preceded by a backslash.
char* FindClosingQuote(char* open) {
    const char quote = *open;
    for (char* scan = open + 1; *scan != '\0'; ++scan) {
        if (*scan == quote && scan[-1] != '\\') return scan;
    }
    return nullptr;
}

}  // namespace

char* SplitQuotedTokenAt(char** cursor, const char* delimiters, const char* quotes, char** unclosedQuote) {
    assert(cursor != nullptr && delimiters != nullptr && quotes != nullptr);
    if (unclosedQuote != nullptr) *unclosedQuote = nullptr;
    char* start = *cursor;
    if (start == nullptr) return nullptr;
    for (char* scan = start; *scan != '\0'; ++scan) {
        if (InSet(*scan, quotes)) {
            char* closing = FindClosingQuote(scan);
            if (closing == nullptr) {
                if (unclosedQuote != nullptr) *unclosedQuote = scan;
                *cursor = nullptr;
                return start;
            }
            scan = closing;
        } else if (InSet(*scan, delimiters)) {
            *scan = '\0';
            *cursor = scan + 1;
            return start;
        }
    }
    *cursor = nullptr;
    return start;
}

char* SplitQuotedToken(char** cursor, const char* delimiters, const char* quotes, bool* unclosedQuote) {
    char* unclosedAt = nullptr;
    char* token = SplitQuotedTokenAt(cursor, delimiters, quotes, &unclosedAt);
    if (unclosedQuote != nullptr) *unclosedQuote = unclosedAt != nullptr;
    return token;
}

char* strqsep(char** cursor, const char* delimiters, const char* quotes) {
    return SplitQuotedTokenAt(cursor, delimiters, quotes, nullptr);
}

char* SplitToken(char** cursor, const char* delimiters) {
    assert(cursor != nullptr && delimiters != nullptr);
    char* start = *cursor;
    if (start == nullptr) return nullptr;
    for (char* scan = start; *scan != '\0'; ++scan) {
        if (InSet(*scan, delimiters)) {
            *scan = '\0';
            *cursor = scan + 1;
            return start;
        }
    }
    *cursor = nullptr;
    return start;
}
