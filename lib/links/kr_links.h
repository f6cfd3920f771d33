// The module's own link helpers: the destinations of an object's links,
// taken as a list (or as the distinct objects they lead to) or walked with
// a function, and the removal of a link.
//
// The list is a snapshot: the host's link query is read to its end and
// released before the caller sees the first link, so nothing is held while
// the caller works, and the caller may remove the links it is given (or
// send messages whose scripts change links) without disturbing the walk.
#ifndef BRACKLE_LIB_LINKS_KR_LINKS_H
#define BRACKLE_LIB_LINKS_KR_LINKS_H

#include <type_traits>
#include <utility>
#include <vector>

#include "host/records.h"

// One link of the list: its id and the object it leads to.
struct sKRLinkDest {
    tLinkId link;
    int dest;
};

// The links of `flavor` (null: every flavor) from `source` (0: any
// object), in the host's order, as (link, destination) pairs. Usable in a
// range-for: for (const sKRLinkDest& each : KRLinkDests("ControlDevice", obj)).
// A non-null name that the host answers flavor number 0 for (no flavor has
// it: a misspelling) gives no links, not the links of every flavor that
// the host's number 0 would list; the library's own link queries
// (link_queries.h) keep the host's rule.
// Throws no_interface("ILinkSrv") or ("ILinkToolsSrv") when the host lacks
// one, std::bad_alloc when the module's memory runs out; every service and
// query is released on every path.
std::vector<sKRLinkDest> KRLinkDests(const char* flavor, int source);

// The objects `source`'s links of `flavor` lead to, each once, in the
// order of its first link in KRLinkDests(flavor, source) (whose rule for
// flavor names it keeps): two links to one object give it once. For a
// count of the objects on a plate, or one message to each linked object.
// Throws as KRLinkDests.
std::vector<int> KRLinkDestObjects(const char* flavor, int source);

// Calls `visit(dest, link)` for each link of KRLinkDests(flavor, source),
// in order (none for a non-null name no flavor has); a `visit` that returns bool stops the walk by returning false.
// Returns the number of calls (the one that returned false included).
// What `visit` throws passes to the caller, nothing held. Throws as
// KRLinkDests.
template <class Visit>
int KRForEachLinkDest(const char* flavor, int source, Visit&& visit) {
    int calls = 0;
    for (const sKRLinkDest& each : KRLinkDests(flavor, source)) {
        ++calls;
        if constexpr (std::is_same_v<decltype(visit(each.dest, each.link)), bool>) {
            if (!visit(each.dest, each.link)) break;
        } else {
            visit(each.dest, each.link);
        }
    }
    return calls;
}

// Removes link `link` (an id, whatever its flavor: the flavor-name rule of
// KRLinkDests does not arise). True when the host removed it; false for 0 (no
// link, the host not asked) and for a link the host does not have.
// Throws no_interface("ILinkManager") when the host has none.
// REQUIRES: g_pScriptManager is set.
bool KRLinkRemove(tLinkId link);

// True when one of `source`'s links of `flavor` leads to `object`: "is the
// sender among my ControlDevice links". The links are those KRLinkDests
// gives, by its rule for flavor names; the walk stops at the first match.
// Object 0 is never linked (the host is not asked). Throws as KRLinkDests.
bool KRIsLinkedTo(const char* flavor, int source, int object);

#endif
