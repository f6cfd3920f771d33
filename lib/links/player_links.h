// Moving links from the mission's player-factory object to the player.
//
// The player-factory object is the source of the "PlayerFactory" link that
// the link service's single-link lookup finds with any source and any
// destination. Every link, of any flavor, from a given source to that object
// is replaced by a link of the same flavor and data from the same source to
// the player; links in the other direction and to other objects stay.
#ifndef BRACKLE_LIB_LINKS_PLAYER_LINKS_H
#define BRACKLE_LIB_LINKS_PLAYER_LINKS_H

#include "host/link_query.h"
#include "host/script_ifaces.h"
#include "host/services/link_srv.h"

// Moves the links from `source` (0: every object) to the player-factory
// object over to `player`. Does nothing when there is no "PlayerFactory"
// link. Throws no_interface("ILinkSrv"), ("ILinkToolsSrv") or
// ("ILinkManager"); the last before any link is added or removed.
// REQUIRES: the host's link query goes on to the next link after its
// current link is removed.
void FixupPlayerLinks(int source, int player);

// The link callback FixupPlayerLinks gives IterateLinks: adds a link like
// the current one to the player (`userData` carries the player's id, as an
// integer stored in the pointer) and removes the current one. Returns 1.
// Throws no_interface("ILinkManager").
int FixupPlayerLinksFunc(ILinkSrv* linkService, ILinkQuery* linkQuery, IScript* script, void* userData);

#endif
