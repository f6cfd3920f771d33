#include "script/handler_table.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <stdexcept>

#include "host/engine_text.h"

namespace {

constexpr std::size_t kFirstBlockRows = 4;

}  // namespace

cHandlerTable::Rows cHandlerTable::KeyRows(const char* name) const noexcept {
    if (name[0] == '\0') {
        // "" sorts before every other name, so the catch-all rows can only come first.
        std::size_t last = 0;
        while (last < m_entries.size() && m_entries[last].name[0] == '\0') ++last;
        return Rows{0, last};
    }
    const std::size_t first = static_cast<std::size_t>(
        std::lower_bound(m_entries.begin(), m_entries.end(), name,
                         [](const Entry& entry, const char* key) { return strless_nocase()(entry.name, key); }) -
        m_entries.begin());
    std::size_t last = first;
    while (last < m_entries.size() && StrEqualNoCase(m_entries[last].name, name)) ++last;
    return Rows{first, last};
}

bool cHandlerTable::Add(const char* name, tScrMsgHandler handler) {
    assert(name != nullptr);
    const Rows rows = KeyRows(name);
    for (std::size_t i = rows.first; i < rows.last; ++i) {
        if (!m_entries[i].removed && m_entries[i].handler == handler) return false;
    }
    if (m_newest == std::numeric_limits<tSerial>::max()) {
        // No walk is open to compare against: the order of the rows is all
        // the serial numbers still have to tell.
        if (m_openDispatches != 0) throw std::length_error("too many handler registrations in one dispatch");
        m_newest = 0;
        for (Entry& entry : m_entries) entry.serial = ++m_newest;
    }
    // Most scripts register three or four handlers: one block for them
    // rather than a block for each size on the way.
    if (m_entries.capacity() == 0) m_entries.reserve(kFirstBlockRows);
    // The front of the key's rows: the newest handler runs first.
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(rows.first),
                     Entry{name, handler, m_newest + 1, false});
    ++m_newest;
    ++m_layout;
    return true;
}

bool cHandlerTable::Remove(const char* name, tScrMsgHandler handler) noexcept {
    assert(name != nullptr);
    const Rows rows = KeyRows(name);
    for (std::size_t i = rows.first; i < rows.last; ++i) {
        Entry& entry = m_entries[i];
        if (entry.removed || entry.handler != handler) continue;
        if (m_openDispatches != 0) {
            // A walk may stand on this row: it stays in place until the close.
            entry.removed = true;
            m_anyRemoved = true;
        } else {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            ++m_layout;
        }
        return true;
    }
    return false;
}

void cHandlerTable::DropRemoved() noexcept {
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return entry.removed; }),
        m_entries.end());
    m_anyRemoved = false;
    ++m_layout;
}

void cHandlerTable::Relocate(tWalk& walk) const noexcept {
    const Rows rows = KeyRows(walk.m_key);
    walk.m_next = rows.first;
    walk.m_last = rows.last;
    if (walk.m_lastCalled != 0) {
        walk.m_next = rows.last;
        for (std::size_t i = rows.first; i < rows.last; ++i) {
            if (m_entries[i].serial == walk.m_lastCalled) {
                walk.m_next = i + 1;
                break;
            }
        }
    }
    walk.m_layout = m_layout;
}

void cHandlerTable::Clear() noexcept {
    assert(m_openDispatches == 0);
    m_entries.clear();
    m_anyRemoved = false;
    ++m_layout;
}
