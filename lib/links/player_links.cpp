/*
 * Moves links that lead to the source object of a PlayerFactory link over to the player, keeping
 * flavor and data; IterateLinks runs the callback per link.
 */
#include "lib/links/player_links.h"

#include <cstdint>

#include "host/managers/link_manager.h"
#include "host/service_access.h"
#include "lib/links/link_queries.h"
#include "lib/links/link_services.h"

int FixupPlayerLinksFunc(ILinkSrv*, ILinkQuery* linkQuery, IScript*, void* userData) {
    cComRef<ILinkManager> links = QueryManager<ILinkManager>();
    sLink record{};
    linkQuery->Link(&record);
    void* data = linkQuery->Data();
    const int player = static_cast<int>(reinterpret_cast<intptr_t>(userData));
    // Added before the removal, while the link the data was read from still exists.
    links->Add(record.sourceObj, player, record.kind, data);
    links->Remove(linkQuery->ID());
    return 1;
}

void FixupPlayerLinks(int source, int player) {
    cLinkServices services;
    const int flavor = services.FlavorNumber("PlayerFactory");
    tLinkId factoryLink = 0;
    services.link->GetOne(factoryLink, flavor, 0, 0);
    if (factoryLink == 0) return;
    sLink record{};
    services.tools->LinkGet(factoryLink, record);
    // The null flavor takes links of every flavor; the player id travels inside the userData
    // pointer.
    IterateLinks(nullptr, source, record.sourceObj, &FixupPlayerLinksFunc, nullptr,
                 reinterpret_cast<void*>(static_cast<intptr_t>(player)));
}
