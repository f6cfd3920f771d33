// cScrStr: the one-pointer text holder that host services take and return.
//
// It never holds null: a null text becomes `_ChNil`, a shared static empty
// text. It never copies what it is given. Host operations that return text
// fill a holder with text from the host allocator, which the receiver gives
// back with Free; texts the module passes in stay the module's.
#ifndef BRACKLE_HOST_SCR_STR_H
#define BRACKLE_HOST_SCR_STR_H

class cScrStr {
public:
    // The shared empty text that stands for "no text".
    static const char* const _ChNil;  // NOLINT(bugprone-reserved-identifier): the host's own name

    cScrStr() : m_pszString(_ChNil) {}
    // Holds `text` itself (not a copy), or `_ChNil` when it is null.
    cScrStr(const char* text) : m_pszString(text ? text : _ChNil) {}

    cScrStr& operator=(char* text) {  // NOLINT(readability-non-const-parameter): the host's own signature
        m_pszString = text ? text : _ChNil;
        return *this;
    }

    // True when the text is empty (or, defensively, absent).
    bool IsEmpty() const { return m_pszString == nullptr || *m_pszString == '\0'; }

    operator const char*() const { return m_pszString; }

    // Gives the text back to the host allocator unless it is `_ChNil` or null.
    // The holder still points at the freed text afterwards and must not be
    // used again. REQUIRES: the text came from the host allocator.
    void Free();

private:
    const char* m_pszString;
};

#endif
