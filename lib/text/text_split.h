// Splitting texts in place into tokens: the quote-aware splitter on which
// every design-note reader rests, and a plain one for scripts.
//
// Both take a cursor (the address of a text pointer), overwrite the
// delimiter that ends a token with a zero byte, advance the cursor past it
// and return the token's start; the cursor becomes null after the last token.
#ifndef BRACKLE_LIB_TEXT_TEXT_SPLIT_H
#define BRACKLE_LIB_TEXT_TEXT_SPLIT_H

#include <cstring>

// The delimiter and quote sets of every design-note reader.
constexpr const char* kNoteDelimiters = ";";
constexpr const char* kNoteQuotes = "\"'";

// The next token of *cursor, or null when the cursor holds null. A byte of
// `quotes` opens a stretch that runs to the next same byte not directly
// after a backslash; delimiters inside it do not split. A stretch that never
// closes takes the rest of the text. An empty text is one empty token.
// Quote bytes and backslashes stay in the token. REQUIRES: cursor not null;
// *cursor null or a writable NUL-terminated text; both sets NUL-terminated.
char* strqsep(char** cursor, const char* delimiters, const char* quotes);

// strqsep, also telling (when `unclosedQuote` is not null) whether the token
// ran to the end of the text because a quoted stretch never closed.
char* SplitQuotedToken(char** cursor, const char* delimiters, const char* quotes, bool* unclosedQuote);

// The same, telling where: *unclosedQuote (when not null) is set to the
// quote byte that opened the stretch that never closed, else to null.
char* SplitQuotedTokenAt(char** cursor, const char* delimiters, const char* quotes, char** unclosedQuote);

// The next token of *cursor split at any byte of `delimiters` (no quoting),
// or null when the cursor holds null. REQUIRES: as strqsep.
char* SplitToken(char** cursor, const char* delimiters);

// `strsep`, the plain splitter offered to scripts, is SplitToken. A C library
// that already declares its own strsep (with exactly these semantics) keeps
// it, since a second declaration of the name would clash with the library's.
#if defined(__GLIBC__) || defined(__APPLE__) || defined(__FreeBSD__)
using ::strsep;
#else
inline char* strsep(char** cursor, const char* delimiters) { return SplitToken(cursor, delimiters); }
#endif

#endif
