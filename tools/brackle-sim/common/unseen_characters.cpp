/*
 * Decodes UTF-8 by hand and recognises characters that leave no mark when shown. CharacterAt
 * decodes and validates one character at a byte offset; FindUnseenCharacter steps through a text
 * with it and stops at the first character that is invalid or falls in the range table.
 * FirstUnseenCharacter decodes that place again to describe it in words.
 */
#include "tools/brackle-sim/common/unseen_characters.h"

#include <cstdio>

namespace brackle_sim {

namespace {

struct NamedRange {
    uint32_t first;
    uint32_t last;
    const char* name;
};

// Characters that print as a blank or as nothing.
const NamedRange kUnseen[] = {
    {0x0080, 0x009F, "a control character"},
    {0x00A0, 0x00A0, "a no-break space"},
    {0x00AD, 0x00AD, "a soft hyphen"},
    {0x034F, 0x034F, "a combining grapheme joiner"},
    {0x115F, 0x1160, "a Hangul filler"},
    {0x180E, 0x180E, "a Mongolian vowel separator"},
    {0x2000, 0x200A, "a typographic space"},
    {0x200B, 0x200B, "a zero-width space"},
    {0x200C, 0x200F, "a zero-width joiner or direction mark"},
    {0x2028, 0x2029, "a line or paragraph separator"},
    {0x202A, 0x202E, "a direction control"},
    {0x202F, 0x202F, "a narrow no-break space"},
    {0x205F, 0x205F, "a mathematical space"},
    {0x2060, 0x206F, "an invisible format character"},
    {0x3000, 0x3000, "an ideographic space"},
    {0x3164, 0x3164, "a Hangul filler"},
    {0xFEFF, 0xFEFF, "a zero-width no-break space (byte order mark)"},
    {0xFFA0, 0xFFA0, "a Hangul filler"},
};

// Lead byte -> sequence length and the bits it carries; 0 for a byte that
// starts no sequence (a continuation byte, 0xC0, 0xC1, 0xF5 and above).
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

TextCharacter CharacterAt(const std::string& text, size_t at) {
    TextCharacter character;
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const size_t length = SequenceLength(lead);
    character.codePoint = lead;
    if (length == 1) return character;
    // Each early return below leaves the lead byte as codePoint and the length as TextCharacter
    // starts it. Callers therefore check validUtf8 before they use codePoint, and their loops need
    // that starting length to be non-zero.
    character.validUtf8 = false;
    // The sequence must fit in what is left of the text before its later bytes are read; `at` must
    // lie inside the text.
    if (length == 0 || text.size() - at < length) return character;
    // The mask keeps the lead byte's payload, and each later byte adds six bits: 0xC2 0xA0 gives
    // 2, then (2 << 6) | 0x20 = 0xA0, the no-break space.
    uint32_t codePoint = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return character;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and values past U+10FFFF are no characters.
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // 0xE0 0x80 0x80 decodes to 0, below the 0x800 that three bytes must reach, so it is refused.
    if (codePoint < kSmallest[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        return character;
    }
    character.validUtf8 = true;
    character.length = length;
    character.codePoint = codePoint;
    return character;
}

const char* UnseenCharacterName(uint32_t codePoint) {
    // Both ends of a range count. The table starts at 0x80, so ASCII blanks and control characters
    // get null here, and QuoteForDisplay escapes the latter itself.
    for (const NamedRange& range : kUnseen) {
        if (codePoint >= range.first && codePoint <= range.last) return range.name;
    }
    return nullptr;
}

UnseenCharacterPlace FindUnseenCharacter(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const TextCharacter character = CharacterAt(text, at);
        if (!character.validUtf8 || UnseenCharacterName(character.codePoint) != nullptr) {
            return UnseenCharacterPlace{at, character.length};
        }
        at += character.length;
    }
    return UnseenCharacterPlace{};
}

std::string FirstUnseenCharacter(const std::string& text) {
    const UnseenCharacterPlace place = FindUnseenCharacter(text);
    if (place.at == std::string::npos) return "";
    const TextCharacter character = CharacterAt(text, place.at);
    char described[96];
    if (!character.validUtf8) {
        std::snprintf(described, sizeof described, "the byte 0x%02X, which is no valid UTF-8",
                      static_cast<unsigned>(static_cast<unsigned char>(text[place.at])));
    } else {
        // The name cannot be null here: the search stops at a valid character only when the table
        // has a name for it.
        std::snprintf(described, sizeof described, "%s (U+%04X)", UnseenCharacterName(character.codePoint),
                      static_cast<unsigned>(character.codePoint));
    }
    return described;
}

}  // namespace brackle_sim
