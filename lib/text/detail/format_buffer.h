// The formatting rule of the library's printf-style functions, in one
// place: a 1000-byte buffer that lives for the call, at most 999
// characters kept, the rest cut off silently, always terminated, nothing
// allocated.
#ifndef BRACKLE_LIB_FORMAT_BUFFER_H
#define BRACKLE_LIB_FORMAT_BUFFER_H

#include <cstdarg>

#include "lib/text/text_output.h"

struct FormatBuffer {
    char text[kMaxFormattedText + 1];
};

// `format` with `values` by printf rules, at most 999 characters kept and
// always terminated, also with runtimes whose vsnprintf leaves a cut text
// unterminated: the one place the library's printf-style functions format
// (each then hands the text on after va_end). REQUIRES: `format` non-null
// and matching `values`.
FormatBuffer FormatText(const char* format, va_list values);

#endif
