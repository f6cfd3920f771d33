// The formatting rule of the library's printf-style functions, in one
// place: a 1000-byte buffer that lives for the call, at most 999
// characters kept, the rest cut off silently, always terminated, nothing
// allocated.
#ifndef BRACKLE_LIB_TEXT_DETAIL_FORMAT_BUFFER_H
#define BRACKLE_LIB_TEXT_DETAIL_FORMAT_BUFFER_H

#include <cstdarg>
#include <cstddef>

#include "lib/text/text_output.h"

struct FormatBuffer {
    char text[kMaxFormattedText + 1];
};

// `format` with `values` by printf rules, keeping at most 999 characters
// and always terminating them, also with runtimes whose vsnprintf leaves a
// cut text unterminated, and giving "" where it writes nothing (a format
// it refuses): the one place the library's printf-style functions format
// (each then hands the text on after va_end). REQUIRES: `format` non-null
// and matching `values`.
FormatBuffer FormatText(const char* format, va_list values);

// The C library's formatter as FormatText calls it (vsnprintf's shape).
typedef int (*tFormatter)(char* text, std::size_t size, const char* format, va_list values);
// FormatText's rule, into `buffer`, with `formatter` in the C library's
// place, so that the rule holds whatever a runtime's formatter leaves in
// the buffer. REQUIRES: as FormatText; `formatter` non-null.
void FormatWith(tFormatter formatter, FormatBuffer& buffer, const char* format, va_list values);

#endif
