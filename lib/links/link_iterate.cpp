// Visiting links one by one with a callback.
#include "lib/links/detail/link_data_match.h"
#include "lib/links/link_queries.h"
#include "lib/links/link_services.h"

namespace {

// Calls `callback` for each link of the set that passes `match` (null:
// every link) until it returns 0; the number of calls.
int Iterate(const char* flavor, int source, int dest, const cLinkDataMatch* match, tLinkCallback callback,
            IScript* script, void* userData) {
    cLinkServices services;
    const int flavorNumber = services.FlavorNumber(flavor);
    linkset links;
    services.link->GetAll(links, flavorNumber, source, dest);
    int calls = 0;
    for (; links.AnyLinksLeft(); links.query->Next()) {
        if (match != nullptr && !match->Matches(links.query->Data())) continue;
        ++calls;
        if (callback(services.link.get(), links.query, script, userData) == 0) break;
    }
    return calls;
}

}  // namespace

int IterateLinks(const char* flavor, int source, int dest, tLinkCallback callback, IScript* script, void* userData) {
    return Iterate(flavor, source, dest, nullptr, callback, script, userData);
}

int IterateLinksByData(const char* flavor, int source, int dest, const void* data, int size, tLinkCallback callback,
                       IScript* script, void* userData) {
    const cLinkDataMatch match(data, size);
    return Iterate(flavor, source, dest, &match, callback, script, userData);
}
