/*
 * Shortens and quotes values for error messages.
 */
#include "mission_error.h"

#include "note_reading.h"

namespace brackle_sim {

std::string Shortened(const std::string& text) {
    if (text.size() <= kErrorValueBytes) return text;
    // A two-byte character at bytes 59 and 60 moves end back to 59.
    std::size_t end = kErrorValueBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

// Cutting comes first, so no escape is split.
std::string Quoted(const std::string& text) { return QuoteForDisplay(Shortened(text)); }

}  // namespace brackle_sim
