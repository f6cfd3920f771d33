/*
 * Builds the strings in which texts, colours and objects are shown to a user, keeping no state
 * between calls. Quoted cuts the raw text first and escapes it afterwards, so a cut never splits
 * an escape, but the result can outgrow the byte limit: one byte may become four characters.
 * ObjectLabel quotes a name at full length.
 */
#include "tools/brackle-sim/common/display_quote.h"

#include <cstdio>

#include "sim/world.h"
#include "tools/brackle-sim/common/unseen_characters.h"

namespace brackle_sim {

std::string QuoteForDisplay(const std::string& text) {
    std::string shown = "\"";
    const auto escape = [&shown](unsigned char c) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        shown += escaped;
    };
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            // A character that shows as nothing, or bytes no terminal can
            // show, are written byte by byte.
            const TextCharacter character = CharacterAt(text, at);
            // Both tests are needed: a no-break space is valid UTF-8 yet comes out as \xC2\xA0.
            const bool visible = character.validUtf8 && UnseenCharacterName(character.codePoint) == nullptr;
            for (size_t i = 0; i < character.length; ++i) {
                if (visible) {
                    shown += text[at + i];
                } else {
                    escape(static_cast<unsigned char>(text[at + i]));
                }
            }
            // The loop relies on a length of at least 1, for invalid bytes too; with 0 it would
            // never end.
            at += character.length;
            continue;
        }
        ++at;
        switch (c) {
            case '"':
                shown += "\\\"";
                break;
            case '\\':
                shown += "\\\\";
                break;
            case '\n':
                shown += "\\n";
                break;
            case '\t':
                shown += "\\t";
                break;
            case '\r':
                shown += "\\r";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    escape(c);
                } else {
                    shown += static_cast<char>(c);
                }
        }
    }
    return shown + "\"";
}

std::string Shortened(const std::string& text) {
    if (text.size() <= kErrorValueBytes) return text;
    // text[end] is the first byte dropped. While that is a continuation byte, the cut moves back
    // to the character's lead byte: with a two-byte character at 59 and 60, end becomes 59 and the
    // character goes whole.
    std::size_t end = kErrorValueBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

std::string Quoted(const std::string& text) { return QuoteForDisplay(Shortened(text)); }

std::string ColourText(uint32_t colour) {
    char text[16];
    // 0x0080FF gives FF, 80, 00 and so "#FF8000"; the top eight bits are ignored.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

std::string ObjectLabel(const sim::World* world, int obj) {
    std::string label = std::to_string(obj);
    const sim::WorldObject* object = world != nullptr ? world->Find(obj) : nullptr;
    if (object != nullptr && !object->name.empty()) label += " " + QuoteForDisplay(object->name);
    return label;
}

}  // namespace brackle_sim
