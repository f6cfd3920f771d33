// cLinkDataMatch: the data key of the `...ByData` link operations, set up
// once before a walk and asked about each link's data.
//
// A null key matches links without data or whose data begins with a zero
// byte. A key with size -1 is a text compared without regard to case over
// its length plus the terminator; any other size compares that many bytes
// exactly (size 0: every link that has data).
#ifndef BRACKLE_LIB_LINKS_DETAIL_LINK_DATA_MATCH_H
#define BRACKLE_LIB_LINKS_DETAIL_LINK_DATA_MATCH_H

#include <cstddef>

class cLinkDataMatch {
public:
    // REQUIRES: `data` (when not null) outlives the match; with size -1 it
    // is a NUL-terminated text.
    cLinkDataMatch(const void* data, int size);

    // True when a link whose data is `linkData` (null: none) matches.
    // REQUIRES: an exact comparison's size does not exceed the link's data.
    bool Matches(const void* linkData) const;

private:
    const void* m_data;
    std::size_t m_size;
    bool m_textWithoutCase;
};

#endif
