// cKRHostText: the module's owning holder for a text the host hands out.
//
// A host operation that returns text (the data service's string lookup,
// the object service's name, ...) writes it into a cScrStr, in memory from
// the host allocator that the receiver must give back. cScrStr itself frees
// nothing (it is the host's one-pointer record, and the engine passes it by
// value); this holder frees its text when it goes, on every path out,
// exceptions included. Hand `Holder()` to the host operation, read `Text()`.
//
//   cKRHostText page;
//   data->GetString(page.Holder(), table, "page_1", "", "strings");
//   if (!page.IsEmpty()) KRShowText(page.Text(), colour);
//
// Movable, not copyable: one holder owns one text. The text lives as long as
// the holder (or until the next Holder() call); copy it into a std::string
// to keep it longer.
#ifndef BRACKLE_LIB_TEXT_KR_HOST_TEXT_H
#define BRACKLE_LIB_TEXT_KR_HOST_TEXT_H

#include <utility>

#include "host/scr_str.h"

class cKRHostText {
public:
    cKRHostText() = default;
    ~cKRHostText() { m_text.Free(); }
    cKRHostText(const cKRHostText&) = delete;
    cKRHostText& operator=(const cKRHostText&) = delete;
    // The text moves with the holder; `other` is left empty.
    cKRHostText(cKRHostText&& other) noexcept : m_text(std::exchange(other.m_text, cScrStr())) {}
    cKRHostText& operator=(cKRHostText&& other) noexcept {
        if (this != &other) {
            m_text.Free();
            m_text = std::exchange(other.m_text, cScrStr());
        }
        return *this;
    }

    // The record for a host operation to write into. A text held already is
    // given back first, so a holder can be filled again.
    // REQUIRES: what the host writes there comes from the host allocator
    // (or is the shared empty text), and g_pMalloc is set when it goes.
    cScrStr& Holder() {
        m_text.Free();
        m_text = cScrStr();
        return m_text;
    }
    // The text, never null ("" when the host wrote nothing).
    const char* Text() const { return m_text; }
    bool IsEmpty() const { return m_text.IsEmpty(); }

private:
    cScrStr m_text;
};

#endif
