/*
 * Walks the source's link destinations with a lambda whose false return ends the walk at a match.
 */
#include "lib/links/kr_links.h"

bool KRIsLinkedTo(const char* flavor, int source, int object) {
    if (object == 0) return false;
    bool linked = false;
    KRForEachLinkDest(flavor, source, [&](int dest, tLinkId) {
        linked = dest == object;
        return !linked;
    });
    return linked;
}
