/*
 * The constructor reduces a key and its size to a byte count and a compare mode, and Matches uses
 * them to choose between the null-key test, caseless text and memcmp.
 */
#include "lib/links/detail/link_data_match.h"

#include <cstring>

#include "host/engine_text.h"

namespace {

// Equal but for ASCII letter case over at most `count` characters,
// stopping after a terminator common to both.
bool EqualWithoutCase(const char* a, const char* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (FoldAsciiCase(ca) != FoldAsciiCase(cb)) return false;
        // Both texts ended here, so nothing past either terminator is read.
        if (ca == 0) return true;
    }
    return true;
}

}  // namespace

// A negative size other than -1 becomes 0, which matches every link that has data.
cLinkDataMatch::cLinkDataMatch(const void* data, int size)
    : m_data(data), m_size(size < 0 ? 0 : static_cast<std::size_t>(size)), m_textWithoutCase(false) {
    if (data != nullptr && size == -1) {
        // Counting the terminator makes the key "ab" compare three characters, so it matches "AB"
        // but not "abc".
        m_size = std::strlen(static_cast<const char*>(data)) + 1;
        m_textWithoutCase = true;
    }
}

bool cLinkDataMatch::Matches(const void* linkData) const {
    // The null test must come first, since the second test reads a byte of the link's data.
    if (m_data == nullptr) return linkData == nullptr || *static_cast<const unsigned char*>(linkData) == 0;
    if (linkData == nullptr) return false;
    if (m_textWithoutCase) {
        return EqualWithoutCase(static_cast<const char*>(m_data), static_cast<const char*>(linkData), m_size);
    }
    return std::memcmp(m_data, linkData, m_size) == 0;
}
