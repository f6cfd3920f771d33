/*
 * Makes raw text fit to show on one line. Quoted cuts with Shortened before it escapes with
 * QuoteForDisplay, so the limit counts raw bytes and an escape is never split.
 */
#include "display_quote.h"

#include <cstdio>

namespace brackle_sim {

std::string QuoteForDisplay(const std::string& text) {
    std::string shown = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': shown += "\\\""; break;
            case '\\': shown += "\\\\"; break;
            case '\n': shown += "\\n"; break;
            case '\t': shown += "\\t"; break;
            case '\r': shown += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                    shown += escaped;
                } else {
                    shown += static_cast<char>(c);
                }
        }
    }
    return shown + "\"";
}

std::string Shortened(const std::string& text) {
    if (text.size() <= kErrorValueBytes) return text;
    // text[end] is the first byte dropped: for a two-byte character at offsets 59 and 60, end
    // steps back to 59 and the character goes whole.
    std::size_t end = kErrorValueBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

std::string Quoted(const std::string& text) { return QuoteForDisplay(Shortened(text)); }

}  // namespace brackle_sim
