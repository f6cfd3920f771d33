#include "script/handler_table.h"

#include <algorithm>
#include <cassert>

#include "host/engine_text.h"

namespace {

constexpr std::size_t kFirstBlockRows = 4;

}  // namespace

cHandlerTable::Rows cHandlerTable::KeyRows(const char* name) const noexcept {
    const auto first = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                                        [](const Entry& entry, const char* key) {
                                            return strless_nocase()(entry.name, key);
                                        });
    auto last = first;
    while (last != m_entries.end() && StrEqualNoCase(last->name, name)) ++last;
    return Rows{static_cast<std::size_t>(first - m_entries.begin()),
                static_cast<std::size_t>(last - m_entries.begin())};
}

cHandlerTable::tHandlerList cHandlerTable::ListOf(Rows rows) const noexcept {
    if (rows.first == rows.last) return tHandlerList();
    const Entry* base = m_entries.data();
    return tHandlerList(base + rows.first, base + rows.last);
}

bool cHandlerTable::Add(const char* name, tScrMsgHandler handler) {
    assert(name != nullptr);
    const Rows rows = KeyRows(name);
    for (std::size_t i = rows.first; i < rows.last; ++i) {
        if (m_entries[i].handler == handler) return false;
    }
    // Most scripts register three or four handlers: one block for them
    // rather than a block for each size on the way.
    if (m_entries.capacity() == 0) m_entries.reserve(kFirstBlockRows);
    // The front of the key's rows: the newest handler runs first.
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(rows.first), Entry{name, handler});
    return true;
}

bool cHandlerTable::Remove(const char* name, tScrMsgHandler handler) {
    assert(name != nullptr);
    const Rows rows = KeyRows(name);
    for (std::size_t i = rows.first; i < rows.last; ++i) {
        if (m_entries[i].handler == handler) {
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

cHandlerTable::tHandlerList cHandlerTable::Find(const char* name) const noexcept {
    assert(name != nullptr);
    return ListOf(KeyRows(name));
}

cHandlerTable::tHandlerList cHandlerTable::CatchAll() const noexcept {
    // "" sorts before every other name, so the catch-all rows can only come first.
    std::size_t last = 0;
    while (last < m_entries.size() && m_entries[last].name[0] == '\0') ++last;
    return ListOf(Rows{0, last});
}
