// cHandlerTable: a script instance's message handlers, by message name.
//
// Names are compared without regard to case (strless_nocase, the engine's
// rule in host/engine_text.h), so "Sim" and "SIM" are one key. The table
// keeps the name pointers it is given and never copies or frees them: a
// name must outlive its registration (the module registers only string
// literals). The empty name "" is the catch-all key.
//
// Each key's list is in dispatch order, the most recently added handler
// first, and holds a handler at most once.
//
// Layout: one vector of (name, handler) rows sorted by name, a key's rows
// side by side in dispatch order. Every instance of every script carries a
// table, so it is one block of a few rows rather than a block per key: a
// lookup is a binary search over a handful of rows, and the catch-all key,
// which sorts before every other name, always comes first, so finding it
// costs no search at all. Lookups allocate nothing and hand out the key's
// rows in place.
#ifndef BRACKLE_SCRIPT_HANDLER_TABLE_H
#define BRACKLE_SCRIPT_HANDLER_TABLE_H

#include <cstddef>
#include <vector>

#include "host/records.h"

class cHandlerTable {
private:
    struct Entry {
        const char* name;
        tScrMsgHandler handler;
    };
    typedef std::vector<Entry> tEntries;

public:
    // One key's handlers in dispatch order, read in place: valid until the
    // table next changes. Empty when the key does not exist.
    class tHandlerList {
    public:
        class const_iterator {
        public:
            explicit const_iterator(const Entry* at) : m_at(at) {}
            tScrMsgHandler operator*() const { return m_at->handler; }
            const_iterator& operator++() {
                ++m_at;
                return *this;
            }
            bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

        private:
            const Entry* m_at;
        };

        tHandlerList() = default;
        tHandlerList(const Entry* first, const Entry* last) : m_first(first), m_last(last) {}
        const_iterator begin() const { return const_iterator(m_first); }
        const_iterator end() const { return const_iterator(m_last); }
        bool empty() const { return m_first == m_last; }
        std::size_t size() const { return static_cast<std::size_t>(m_last - m_first); }

    private:
        const Entry* m_first = nullptr;
        const Entry* m_last = nullptr;
    };

    // Puts `handler` at the front of the list of `name`, creating the key if
    // needed. Returns false (and changes nothing) when the list already
    // holds it. May throw std::bad_alloc, leaving the table as it was.
    // REQUIRES: `name` non-null and outliving the registration.
    bool Add(const char* name, tScrMsgHandler handler);

    // Removes `handler` from the list of `name`; the key goes with its last
    // handler. Returns false when the name or the handler was not there.
    // REQUIRES: `name` non-null.
    bool Remove(const char* name, tScrMsgHandler handler);

    // The list of the key equal to `name` without regard to case; empty
    // when there is no such key.
    // REQUIRES: `name` non-null.
    tHandlerList Find(const char* name) const noexcept;

    // The catch-all list; empty when no catch-all key exists.
    tHandlerList CatchAll() const noexcept;

    // Forgets every key; the name texts are not freed.
    void Clear() noexcept { m_entries.clear(); }

private:
    // The rows of the key equal to `name`, as indices [first, last).
    struct Rows {
        std::size_t first;
        std::size_t last;
    };
    Rows KeyRows(const char* name) const noexcept;
    tHandlerList ListOf(Rows rows) const noexcept;

    tEntries m_entries;  // sorted by strless_nocase on `name`; a key's rows in dispatch order
};

#endif
