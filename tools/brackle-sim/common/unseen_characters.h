// Characters a level designer cannot see in a note: bytes that are not
// valid UTF-8 (a lone byte of a sequence, a sequence cut short) and valid
// characters that show as a blank or as nothing (a no-break space, a
// zero-width space, a byte order mark...). To the module every byte of
// 0x80 or above is an ordinary byte, never white space, so such a
// character in a name or value is kept where a blank would not be, and a
// name holding one is not the name it looks like.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_UNSEEN_CHARACTERS_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_UNSEEN_CHARACTERS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace brackle_sim {

// One character of a text from byte `at`.
struct TextCharacter {
    size_t length = 1;       // bytes it takes (1 for a byte that starts no valid sequence)
    bool validUtf8 = true;   // false: a byte that starts no valid UTF-8 sequence
    uint32_t codePoint = 0;  // when valid
};

// REQUIRES: at < text.size().
TextCharacter CharacterAt(const std::string& text, size_t at);

// What the character is called when it shows as a blank or as nothing
// ("a no-break space (U+00A0)"); null for any other character.
const char* UnseenCharacterName(uint32_t codePoint);

// Where the first character that FirstUnseenCharacter names starts in
// `text`, and its bytes; `at` is npos when there is none.
struct UnseenCharacterPlace {
    size_t at = std::string::npos;
    size_t length = 0;
};
UnseenCharacterPlace FindUnseenCharacter(const std::string& text);

// The first character of `text` that is not plain ASCII and shows as a
// blank or as nothing, or is not valid UTF-8: its name ("a no-break space
// (U+00A0)", "the byte 0xC2, which is no valid UTF-8"); empty when none.
std::string FirstUnseenCharacter(const std::string& text);

}  // namespace brackle_sim

#endif
