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
// Changes during a dispatch: a handler may add or remove any handler,
// under any key, while the table is being walked for it. A walk calls the
// handlers as they stood when the dispatch opened, less any removed before
// their turn; a handler added meanwhile first shows in the next dispatch.
// To keep that without copying a list per message, each row carries the
// serial number of its registration (a walk skips rows newer than its
// dispatch), a removal inside an open dispatch only marks its row (the
// rows a walk stands on never move under it), and the marked rows are
// dropped when the outermost dispatch closes.
//
// Layout: one vector of rows sorted by name, a key's rows side by side in
// dispatch order. Every instance of every script carries a table, so it is
// one block of a few rows rather than a block per key: a lookup is a
// binary search over a handful of rows, and the catch-all key, which sorts
// before every other name, always comes first, so finding it costs no
// search at all. Walking allocates nothing.
#ifndef BRACKLE_SCRIPT_HANDLER_TABLE_H
#define BRACKLE_SCRIPT_HANDLER_TABLE_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/records.h"

class cHandlerTable {
public:
    // Registration serial numbers; 0 is before the first registration.
    typedef std::uint32_t tSerial;

    // Where a walk over one key's handlers stands. Made by Walk, advanced
    // by Next; it holds no pointer into the rows, so it survives any change
    // of the table.
    class tWalk {
    private:
        friend class cHandlerTable;
        const char* m_key = "";
        tSerial m_upTo = 0;          // rows registered after this are not the walk's
        tSerial m_lastCalled = 0;    // the row Next handed out last; 0: none yet
        std::size_t m_next = 0;      // index of the next row to look at
        std::size_t m_last = 0;      // one past the key's last row
        std::uint32_t m_layout = 0;  // the table's layout m_next and m_last were read in
    };

    // Puts `handler` at the front of the list of `name`, creating the key if
    // needed. Returns false (and changes nothing) when the list already
    // holds it. May throw std::bad_alloc, leaving the table as it was.
    // REQUIRES: `name` non-null and outliving the registration.
    bool Add(const char* name, tScrMsgHandler handler);

    // Removes `handler` from the list of `name`; the key goes with its last
    // handler. Returns false when the name or the handler was not there.
    // Inside an open dispatch the row is only marked, and dropped at its
    // close. Never allocates, never throws.
    // REQUIRES: `name` non-null.
    bool Remove(const char* name, tScrMsgHandler handler) noexcept;

    // Opens a dispatch (dispatches nest: a handler may deliver another
    // message to the same instance) and answers the serial number of the
    // newest registration, the bound for the dispatch's walks. Every
    // OpenDispatch is matched by one CloseDispatch.
    tSerial OpenDispatch() noexcept {
        ++m_openDispatches;
        return m_newest;
    }
    // Closes a dispatch; the outermost close drops the rows removed while
    // it was open. REQUIRES: a dispatch is open.
    void CloseDispatch() noexcept {
        assert(m_openDispatches != 0);
        if (--m_openDispatches == 0 && m_anyRemoved) DropRemoved();
    }
    bool DispatchOpen() const noexcept { return m_openDispatches != 0; }
    // The serial number of the newest registration: a walk bound by it sees
    // the table as it stands.
    tSerial Newest() const noexcept { return m_newest; }

    // A walk over the handlers of the key equal to `name` without regard
    // to case ("" for the catch-all key) registered no later than `upTo`.
    // REQUIRES: `name` non-null and outliving the walk.
    // (Inline, with Next: a walk then lives in registers, not in a record
    // written one way and read another.)
    tWalk Walk(const char* name, tSerial upTo) const noexcept {
        assert(name != nullptr);
        const Rows rows = KeyRows(name);
        tWalk walk;
        walk.m_key = name;
        walk.m_upTo = upTo;
        walk.m_next = rows.first;
        walk.m_last = rows.last;
        walk.m_layout = m_layout;
        return walk;
    }
    // The walk's next handler in dispatch order, skipping rows removed or
    // registered after its bound since; false at the end.
    bool Next(tWalk& walk, tScrMsgHandler* handler) const noexcept {
        if (walk.m_layout != m_layout) Relocate(walk);
        while (walk.m_next < walk.m_last) {
            const Entry& entry = m_entries[walk.m_next++];
            if (entry.removed || entry.serial > walk.m_upTo) continue;
            walk.m_lastCalled = entry.serial;
            *handler = entry.handler;
            return true;
        }
        return false;
    }

    // Forgets every key; the name texts are not freed.
    // REQUIRES: no dispatch open.
    void Clear() noexcept;

private:
    struct Entry {
        const char* name;
        tScrMsgHandler handler;
        tSerial serial;
        bool removed;  // removed while a dispatch was open; dropped at its close
    };
    typedef std::vector<Entry> tEntries;

    // The rows of the key equal to `name`, as indices [first, last).
    struct Rows {
        std::size_t first;
        std::size_t last;
    };
    Rows KeyRows(const char* name) const noexcept;
    // Finds the walk's place again after rows moved (a registration, or a
    // removal outside any dispatch): after the row it handed out last,
    // known by its serial number, which no change alters.
    void Relocate(tWalk& walk) const noexcept;
    // Erases the rows marked by removals during the dispatch just closed.
    void DropRemoved() noexcept;

    tEntries m_entries;  // sorted by strless_nocase on `name`; a key's rows in dispatch order
    tSerial m_newest = 0;
    std::uint32_t m_layout = 0;  // changes whenever rows move: a walk then finds its place again
    std::uint32_t m_openDispatches = 0;
    bool m_anyRemoved = false;  // marked rows wait for the outermost close
};

#endif
