/*
 * Returns a holder's text to the host allocator, sparing null and shared `_ChNil`.
 */
#include "host/scr_str.h"

#include "host/host_globals.h"
#include "host/malloc_iface.h"

const char* const cScrStr::_ChNil = "";

void cScrStr::Free() {
    if (m_pszString != nullptr && m_pszString != _ChNil) {
        g_pMalloc->Free(const_cast<char*>(m_pszString));
    }
}
