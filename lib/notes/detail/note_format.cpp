/*
 * Formats in two passes over the same arguments: the first measures, the second writes into a
 * buffer of that size.
 */
#include "lib/notes/detail/note_format.h"

#include <cstdarg>
#include <cstdio>

#include "lib/notes/detail/host_text.h"

namespace {

// The length vsnprintf reports for `format` with `args` (args left unused).
int MeasuredLength(const char* format, va_list args) {
    va_list measuring;
    // Reading a va_list uses it up, so measuring works on a copy and the caller's list stays fresh
    // for the writing pass.
    va_copy(measuring, args);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    return length;
}

}  // namespace

std::string NoteFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text;
    const int length = MeasuredLength(format, args);
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        // For "abc" the length is 3 and the size passed is 4; the fourth byte is the string's own
        // terminator.
        std::vsnprintf(text.data(), static_cast<size_t>(length) + 1, format, args);
    }
    va_end(args);
    return text;
}

char* NoteFormatHost(const char* format, ...) {
    va_list args;
    va_start(args, format);
    cHostText text;
    const int length = MeasuredLength(format, args);
    // Zero is accepted here: an empty result is a one-byte block, distinct from the null of a
    // failure.
    if (length >= 0) {
        text = cHostText::Allocate(static_cast<size_t>(length) + 1);
        if (text) std::vsnprintf(text.get(), static_cast<size_t>(length) + 1, format, args);
    }
    va_end(args);
    return text.Detach();
}
