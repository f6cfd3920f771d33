#include "script/handler_table.h"

#include <algorithm>
#include <cassert>

#include "host/engine_text.h"

namespace {

// The table's order, strless_nocase, applied to an entry's name.
struct EntryBeforeName {
    template <class Entry>
    bool operator()(const Entry& entry, const char* name) const noexcept {
        return strless_nocase()(entry.name, name);
    }
};

}  // namespace

cHandlerTable::tEntries::iterator cHandlerTable::LowerBound(const char* name) {
    return std::lower_bound(m_entries.begin(), m_entries.end(), name, EntryBeforeName());
}

cHandlerTable::tEntries::const_iterator cHandlerTable::LowerBound(const char* name) const {
    return std::lower_bound(m_entries.begin(), m_entries.end(), name, EntryBeforeName());
}

bool cHandlerTable::Add(const char* name, tScrMsgHandler handler) {
    assert(name != nullptr);
    auto entry = LowerBound(name);
    if (entry == m_entries.end() || !StrEqualNoCase(entry->name, name)) {
        entry = m_entries.insert(entry, Entry{name, tHandlerList()});
    }
    tHandlerList& handlers = entry->handlers;
    if (std::find(handlers.begin(), handlers.end(), handler) != handlers.end()) return false;
    handlers.insert(handlers.begin(), handler);
    return true;
}

bool cHandlerTable::Remove(const char* name, tScrMsgHandler handler) {
    assert(name != nullptr);
    auto entry = LowerBound(name);
    if (entry == m_entries.end() || !StrEqualNoCase(entry->name, name)) return false;
    tHandlerList& handlers = entry->handlers;
    auto found = std::find(handlers.begin(), handlers.end(), handler);
    if (found == handlers.end()) return false;
    handlers.erase(found);
    if (handlers.empty()) m_entries.erase(entry);
    return true;
}

const cHandlerTable::tHandlerList* cHandlerTable::Find(const char* name) const noexcept {
    assert(name != nullptr);
    auto entry = LowerBound(name);
    if (entry == m_entries.end() || !StrEqualNoCase(entry->name, name)) return nullptr;
    return &entry->handlers;
}

const cHandlerTable::tHandlerList* cHandlerTable::CatchAll() const noexcept {
    // "" sorts before every other name, so the catch-all key can only be first.
    if (m_entries.empty() || m_entries.front().name[0] != '\0') return nullptr;
    return &m_entries.front().handlers;
}
