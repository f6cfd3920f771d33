// The link operations that take one particular link: the service's single
// link, the last data match of a link set, or the first link found by
// walking the source's ancestors.
#include "lib/links/detail/link_data_match.h"
#include "lib/links/link_queries.h"
#include "lib/links/link_services.h"

int GetOneLinkDest(const char* flavor, int source) {
    cLinkServices services;
    tLinkId id = 0;
    services.link->GetOne(id, services.FlavorNumber(flavor), source, 0);
    if (id == 0) return 0;
    sLink record{};
    services.tools->LinkGet(id, record);
    return record.destObj;
}

tLinkId GetOneLinkByData(const char* flavor, int source, int dest, sLink* out, const void* data, int size) {
    cLinkServices services;
    const int flavorNumber = services.FlavorNumber(flavor);
    const cLinkDataMatch match(data, size);
    linkset links;
    services.link->GetAll(links, flavorNumber, source, dest);
    tLinkId found = 0;
    // To the end: a later match replaces an earlier one.
    for (; links.AnyLinksLeft(); links.query->Next()) {
        if (!match.Matches(links.query->Data())) continue;
        found = links.query->ID();
        if (out != nullptr) links.query->Link(out);
    }
    return found;
}

int GetOneLinkByDataDest(const char* flavor, int source, const void* data, int size) {
    sLink record{};
    return GetOneLinkByData(flavor, source, 0, &record, data, size) != 0 ? record.destObj : 0;
}

tLinkId GetOneLinkInheritedSrc(const char* flavor, int source, int dest, sLink* out) {
    cAncestorWalk walk(flavor, source);
    if (!walk.Usable()) return 0;
    for (; walk.ancestors->Done() == 0; walk.ancestors->Next()) {
        cComRef<ILinkQuery> links = walk.LinksOf(walk.ancestors->Object(), dest);
        if (!links) continue;
        // The first object with any link ends the walk, whatever its query yields.
        const tLinkId found = links->Done() == 0 ? links->ID() : 0;
        if (found != 0 && out != nullptr) walk.links->Get(found, out);
        return found;
    }
    return 0;
}

tLinkId GetOneLinkByDataInheritedSrc(const char* flavor, int source, int dest, sLink* out, const void* data, int size) {
    cAncestorWalk walk(flavor, source);
    if (!walk.Usable()) return 0;
    const cLinkDataMatch match(data, size);
    for (; walk.ancestors->Done() == 0; walk.ancestors->Next()) {
        cComRef<ILinkQuery> links = walk.LinksOf(walk.ancestors->Object(), dest);
        if (!links) continue;
        for (; links->Done() == 0; links->Next()) {
            if (!match.Matches(links->Data())) continue;
            if (out != nullptr) links->Link(out);
            return links->ID();
        }
    }
    return 0;
}
