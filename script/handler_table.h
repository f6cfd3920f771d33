// cHandlerTable: a script instance's message handlers, by message name.
//
// Names are compared without regard to case (strless_nocase, the engine's
// rule in host/engine_text.h), so "Sim" and "SIM" are one key. The table
// keeps the name pointers it is given and never copies or frees them: a
// name must outlive its registration (the module registers only string
// literals). The empty name "" is the catch-all key.
//
// Each key's list is in dispatch order, the most recently added handler
// first, and holds a handler at most once. Keys live in one vector sorted by
// name: a lookup is a binary search over a handful of keys, and the
// catch-all key, which sorts before every other name, is always the first
// entry, so finding it costs no search at all. Lookups allocate nothing.
#ifndef BRACKLE_SCRIPT_HANDLER_TABLE_H
#define BRACKLE_SCRIPT_HANDLER_TABLE_H

#include <vector>

#include "host/records.h"

class cHandlerTable {
public:
    typedef std::vector<tScrMsgHandler> tHandlerList;

    // Puts `handler` at the front of the list of `name`, creating the key if
    // needed. Returns false (and changes nothing else) when the list already
    // holds it. May throw std::bad_alloc; a key created before the failure
    // may remain with an empty list, which lookups treat like any key.
    // REQUIRES: `name` non-null and outliving the registration.
    bool Add(const char* name, tScrMsgHandler handler);

    // Removes `handler` from the list of `name`, and the key once its list
    // is empty. Returns false when the name or the handler was not there.
    // REQUIRES: `name` non-null.
    bool Remove(const char* name, tScrMsgHandler handler);

    // The list of the key equal to `name` without regard to case, or null.
    // REQUIRES: `name` non-null.
    const tHandlerList* Find(const char* name) const noexcept;

    // The catch-all list, or null when no catch-all key exists.
    const tHandlerList* CatchAll() const noexcept;

    // Forgets every key; the name texts are not freed.
    void Clear() noexcept { m_entries.clear(); }

private:
    struct Entry {
        const char* name;
        tHandlerList handlers;
    };
    typedef std::vector<Entry> tEntries;

    tEntries::iterator LowerBound(const char* name);
    tEntries::const_iterator LowerBound(const char* name) const;

    tEntries m_entries;  // sorted by strless_nocase on `name`, keys unique
};

#endif
