#include "lib/links/kr_links.h"

#include <algorithm>

#include "host/com_ref.h"
#include "host/link_query.h"
#include "host/managers/link_manager.h"
#include "host/service_access.h"
#include "lib/links/link_services.h"

std::vector<sKRLinkDest> KRLinkDests(const char* flavor, int source) {
    std::vector<sKRLinkDest> dests;
    cLinkServices services;
    const int flavorNumber = services.FlavorNumber(flavor);
    // The host answers 0 for a name it does not know, and 0 asks the link
    // service for every flavor: a misspelt name would list every link.
    if (flavor != nullptr && flavorNumber == 0) return dests;
    linkset links;
    services.link->GetAll(links, flavorNumber, source, 0);
    for (; links.AnyLinksLeft(); links.query->Next()) {
        sLink record{};
        links.query->Link(&record);
        dests.push_back(sKRLinkDest{links.query->ID(), record.destObj});
    }
    return dests;
}

std::vector<int> KRLinkDestObjects(const char* flavor, int source) {
    std::vector<int> objects;
    for (const sKRLinkDest& each : KRLinkDests(flavor, source)) {
        // A plate holds a handful of objects: a linear look is the cheap one.
        if (std::find(objects.begin(), objects.end(), each.dest) == objects.end()) objects.push_back(each.dest);
    }
    return objects;
}

bool KRLinkRemove(tLinkId link) {
    if (link == 0) return false;
    cComRef<ILinkManager> links = QueryManager<ILinkManager>();
    return links->Remove(link) == kS_OK;
}

bool KRIsLinkedTo(const char* flavor, int source, int object) {
    if (object == 0) return false;
    bool linked = false;
    KRForEachLinkDest(flavor, source, [&](int dest, tLinkId) {
        linked = dest == object;
        return !linked;
    });
    return linked;
}
