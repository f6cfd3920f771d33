#include "lib/text/text_output.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>

#include "host/host_globals.h"
#include "host/scr_str.h"
#include "host/service_access.h"
#include "host/services/dark_ui_srv.h"
#include "host/services/debug_srv.h"
#include "host/engine_text.h"
#include "lib/text/detail/format_buffer.h"

namespace {

// Words below this count still get this many words' worth of time.
constexpr uint32_t kMinimumWordCount = 10;
// A run (plus the carry of short runs before it) of this length counts.
constexpr std::size_t kCountedWordLength = 4;

// The int32 whose two's-complement bits are `bits`, without relying on an
// implementation-defined conversion.
int32_t WrapToInt32(uint32_t bits) {
    return bits <= 0x7FFFFFFFu ? static_cast<int32_t>(bits) : -static_cast<int32_t>(~bits) - 1;
}

// The monitor line of DebugPrintf: through the host's monitor printer when
// it gave one, else its debug service.
void PrintOnMonitor(const char* text) {
    if (g_pfnMPrintf != nullptr) {
        g_pfnMPrintf("%s\n", text);
        return;
    }
    // No null-service test here: a host without the debug service hands out
    // its null service, which takes the print and does nothing.
    if (g_pScriptManager == nullptr) return;
    cComRef<IDebugScrSrv> debug = GetScriptServiceUnchecked<IDebugScrSrv>();
    if (!debug) return;
    const cScrStr none;
    debug->MPrint(text, none, none, none, none, none, none, none);
}

}  // namespace

void DisplayPrintf(const char* format, ...) {
    va_list values;
    va_start(values, format);
    const FormatBuffer buffer = FormatText(format, values);
    va_end(values);
    ShowString(buffer.text, CalcTextTime(buffer.text, kTextTimePerWord), 0);
}

void DebugPrintf(const char* format, ...) {
    va_list values;
    va_start(values, format);
    const FormatBuffer buffer = FormatText(format, values);
    va_end(values);
    PrintOnMonitor(buffer.text);
}

void ShowString(const char* text, int timeMs, uint32_t colour) {
    assert(text != nullptr);
    cComRef<IDarkUISrv> ui = GetScriptService<IDarkUISrv>();
    ui->TextMessage(text, colour, timeMs);  // the host takes the colour before the time
}

void KRShowPrintf(int timeMs, uint32_t colour, const char* format, ...) {
    va_list values;
    va_start(values, format);
    const FormatBuffer buffer = FormatText(format, values);
    va_end(values);
    ShowString(buffer.text, timeMs, colour);
}

int CalcTextTime(const char* text, int timePerWord) {
    const unsigned char* walk = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    const unsigned char* wordStart = walk;
    // Unsigned: a count or product beyond 32 bits wraps, as on the 32-bit host.
    uint32_t words = 0;
    std::size_t shortWordCarry = 0;
    while (*walk != '\0') {
        if (!IsWhiteSpace(static_cast<char>(*walk))) {
            ++walk;
            continue;
        }
        if (static_cast<std::size_t>(walk - wordStart) + shortWordCarry < kCountedWordLength) {
            ++shortWordCarry;
        } else {
            ++words;
            shortWordCarry = 0;
        }
        while (*walk != '\0' && IsWhiteSpace(static_cast<char>(*walk))) ++walk;
        wordStart = walk;
    }
    if (static_cast<std::size_t>(walk - wordStart) + shortWordCarry >= kCountedWordLength) ++words;
    if (words < kMinimumWordCount) words = kMinimumWordCount;
    return WrapToInt32(words * static_cast<uint32_t>(timePerWord));
}

void FormatWith(tFormatter formatter, FormatBuffer& buffer, const char* format, va_list values) {
    assert(formatter != nullptr && format != nullptr);
    buffer.text[0] = '\0';
    formatter(buffer.text, sizeof buffer.text, format, values);
    buffer.text[kMaxFormattedText] = '\0';
}

FormatBuffer FormatText(const char* format, va_list values) {
    FormatBuffer buffer;
    FormatWith([](char* text, std::size_t size, const char* format,
                  va_list values) { return std::vsnprintf(text, size, format, values); },
               buffer, format, values);
    return buffer;
}

void KRShowText(const char* text, uint32_t colour) { ShowString(text, CalcTextTime(text, kTextTimePerWord), colour); }
