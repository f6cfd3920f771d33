// printf-style formatting of note entries into buffers sized by measuring
// the text first (vsnprintf with no buffer), so no input can make a buffer
// too small.
#ifndef BRACKLE_LIB_NOTES_DETAIL_NOTE_FORMAT_H
#define BRACKLE_LIB_NOTES_DETAIL_NOTE_FORMAT_H

#include <string>

#if defined(__GNUC__)
#define BRK_PRINTF_LIKE(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define BRK_PRINTF_LIKE(formatIndex, firstArg)
#endif

// The formatted text in the module's heap; empty when formatting fails.
std::string NoteFormat(const char* format, ...) BRK_PRINTF_LIKE(1, 2);

// The formatted text in a fresh host-allocated block exactly as long as it
// needs (the caller frees it with the host allocator); null when the
// allocator or the formatting fails.
char* NoteFormatHost(const char* format, ...) BRK_PRINTF_LIKE(1, 2);

#endif
