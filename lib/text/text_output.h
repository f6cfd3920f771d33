// Text for the person running a mission: formatted screen text with a
// display time that grows with its words, screen text with an explicit time
// and colour (plain, or formatted: the module's own KRShowPrintf), and
// formatted lines for the host's monitor.
//
// Stateless. Each call that needs a host service obtains it and releases it
// before returning, also when an exception passes. Formatting uses a
// 1000-byte buffer on the stack: at most 999 characters are kept, the rest
// is cut off silently, and nothing is allocated.
#ifndef BRACKLE_LIB_TEXT_TEXT_OUTPUT_H
#define BRACKLE_LIB_TEXT_TEXT_OUTPUT_H

#include <cstdint>

#if defined(__GNUC__)
#define BRK_PRINTF_LIKE(formatIndex, firstValue) __attribute__((format(printf, formatIndex, firstValue)))
#else
#define BRK_PRINTF_LIKE(formatIndex, firstValue)
#endif

// Display time granted per counted word, in ms.
constexpr int kTextTimePerWord = 500;
// Longest formatted text DisplayPrintf and DebugPrintf produce.
constexpr int kMaxFormattedText = 999;

// Formats with printf rules (at most 999 characters) and shows the text on
// screen in colour 0 for CalcTextTime(text, 500) ms.
// Throws no_interface("IDarkUISrv") when the host has no dark-UI service.
// REQUIRES: g_pScriptManager set; `format` non-null and matching the values.
void DisplayPrintf(const char* format, ...) BRK_PRINTF_LIKE(1, 2);

// Formats with printf rules (at most 999 characters) and sends the text to
// the host's monitor: through g_pfnMPrintf as "%s\n" when it is set, else
// through the debug service's print operation. Never throws; with neither
// route available the text is dropped.
// REQUIRES: `format` non-null and matching the values.
void DebugPrintf(const char* format, ...) BRK_PRINTF_LIKE(1, 2);

// Shows `text` on screen for `timeMs` ms in `colour` (both passed to the
// host unchanged). Throws no_interface("IDarkUISrv") when the host has no
// dark-UI service. REQUIRES: g_pScriptManager set; `text` non-null.
void ShowString(const char* text, int timeMs, uint32_t colour);

// Formats with printf rules into a 1000-byte buffer (at most 999
// characters, the rest cut off, nothing allocated: DisplayPrintf's rule)
// and shows the text for `timeMs` ms in `colour` ("#RRGGBB" read by
// strtocolor, red in the low byte), both passed to the host unchanged.
// Throws no_interface("IDarkUISrv") when the host has no dark-UI service.
// REQUIRES: g_pScriptManager set; `format` non-null and matching the values.
void KRShowPrintf(int timeMs, uint32_t colour, const char* format, ...) BRK_PRINTF_LIKE(3, 4);

// The display time of `text`: its counted words (at least 10) times
// `timePerWord`, wrapping as 32-bit signed arithmetic does, never undefined.
// A word counts when its length plus the carry of short words before it
// reaches 4; each shorter word adds 1 to the carry instead. White space is
// the six ASCII bytes space, \t, \n, \v, \f, \r. A null text counts as "".
int CalcTextTime(const char* text, int timePerWord);

// Shows `text` as it is (not formatted, not cut) in `colour` for the usual
// display time, CalcTextTime(text, kTextTimePerWord) ms, as DisplayPrintf
// times its texts. Throws no_interface("IDarkUISrv") when the host has no
// dark-UI service. REQUIRES: g_pScriptManager set; `text` non-null.
void KRShowText(const char* text, uint32_t colour);

#endif
