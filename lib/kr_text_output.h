// The module's own screen text: formatted like DisplayPrintf, shown for an
// explicit time in an explicit colour.
#ifndef BRACKLE_LIB_KR_TEXT_OUTPUT_H
#define BRACKLE_LIB_KR_TEXT_OUTPUT_H

#include <cstdint>

#include "lib/text_output.h"

// Formats with printf rules into a 1000-byte buffer (at most 999
// characters, the rest cut off, nothing allocated: DisplayPrintf's rule)
// and shows the text for `timeMs` ms in `colour` ("#RRGGBB" read by
// strtocolor, red in the low byte), both passed to the host unchanged.
// Throws no_interface("IDarkUISrv") when the host has no dark-UI service.
// REQUIRES: g_pScriptManager set; `format` non-null and matching the values.
void KRShowPrintf(int timeMs, uint32_t colour, const char* format, ...) BRK_PRINTF_LIKE(3, 4);

// Shows `text` as it is (not formatted, not cut) in `colour` for the usual
// display time, CalcTextTime(text, kTextTimePerWord) ms, as DisplayPrintf
// times its texts. Throws no_interface("IDarkUISrv") when the host has no
// dark-UI service. REQUIRES: g_pScriptManager set; `text` non-null.
void KRShowText(const char* text, uint32_t colour);

#endif
