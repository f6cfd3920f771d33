/*
 * Both functions end in ShowString, one after formatting into a local buffer, the other with a
 * time worked out from the text.
 */
#include "lib/kr_text_output.h"

#include <cstdarg>

#include "lib/format_buffer.h"

void KRShowPrintf(int timeMs, uint32_t colour, const char* format, ...) {
    FormatBuffer buffer;
    va_list values;
    va_start(values, format);
    FormatInto(buffer, format, values);
    // Comes before ShowString, which can throw and would skip it.
    va_end(values);
    ShowString(buffer.text, timeMs, colour);
}

void KRShowText(const char* text, uint32_t colour) { ShowString(text, CalcTextTime(text, kTextTimePerWord), colour); }
