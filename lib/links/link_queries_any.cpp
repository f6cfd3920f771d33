// The link operations that choose at random among candidate links: from a
// link set, or from the links found by walking the source's ancestors.
#include "lib/links/detail/link_candidates.h"
#include "lib/links/detail/link_data_match.h"
#include "lib/links/link_queries.h"
#include "lib/links/link_services.h"

namespace {

// Every link of the set from (flavor, source, dest) that passes `match`
// (null: every link) goes into `candidates`.
void CollectFromLinkSet(const cLinkServices& services, const char* flavor, int source, int dest,
                        const cLinkDataMatch* match, cLinkCandidates& candidates) {
    const int flavorNumber = services.FlavorNumber(flavor);
    linkset links;
    services.link->GetAll(links, flavorNumber, source, dest);
    for (; links.AnyLinksLeft(); links.query->Next()) {
        if (match == nullptr || match->Matches(links.query->Data())) candidates.PutFirst(links.query->ID());
    }
}

// Random choice through the link-tools service's record.
tLinkId ChooseFromLinkSet(const char* flavor, int source, int dest, sLink* out, const cLinkDataMatch* match) {
    cLinkServices services;
    cLinkCandidates candidates;
    CollectFromLinkSet(services, flavor, source, dest, match, candidates);
    if (candidates.Empty()) return 0;
    const tLinkId chosen = candidates.ChooseAtRandom();
    if (chosen != 0 && out != nullptr) services.tools->LinkGet(chosen, *out);
    return chosen;
}

// Random choice over an ancestor walk. With `stopAtFirstObject`, the walk
// ends after the first object that gave a candidate.
tLinkId ChooseFromAncestors(const char* flavor, int source, int dest, sLink* out, const cLinkDataMatch* match,
                            bool stopAtFirstObject) {
    cAncestorWalk walk(flavor, source);
    if (!walk.Usable()) return 0;
    cLinkCandidates candidates;
    for (; walk.ancestors->Done() == 0; walk.ancestors->Next()) {
        cComRef<ILinkQuery> links = walk.LinksOf(walk.ancestors->Object(), dest);
        if (!links) continue;
        for (; links->Done() == 0; links->Next()) {
            if (match == nullptr || match->Matches(links->Data())) candidates.PutFirst(links->ID());
        }
        if (stopAtFirstObject && !candidates.Empty()) break;
    }
    if (candidates.Empty()) return 0;
    const tLinkId chosen = candidates.ChooseAtRandom();
    if (chosen != 0 && out != nullptr) walk.links->Get(chosen, out);
    return chosen;
}

}  // namespace

tLinkId GetAnyLink(const char* flavor, int source, int dest, sLink* out) {
    return ChooseFromLinkSet(flavor, source, dest, out, nullptr);
}

tLinkId GetAnyLinkByData(const char* flavor, int source, int dest, sLink* out, const void* data, int size) {
    const cLinkDataMatch match(data, size);
    return ChooseFromLinkSet(flavor, source, dest, out, &match);
}

int GetAnyLinkDest(const char* flavor, int source) {
    cLinkServices services;
    cLinkCandidates candidates;
    CollectFromLinkSet(services, flavor, source, 0, nullptr, candidates);
    if (candidates.Empty()) return 0;
    const tLinkId chosen = candidates.ChooseAtRandom();
    sLink record{};
    services.tools->LinkGet(chosen, record);
    return record.destObj;
}

tLinkId GetAnyLinkInheritedSrc(const char* flavor, int source, int dest, sLink* out) {
    return ChooseFromAncestors(flavor, source, dest, out, nullptr, false);
}

tLinkId GetAnyLinkByDataInheritedSrc(const char* flavor, int source, int dest, sLink* out, const void* data, int size) {
    const cLinkDataMatch match(data, size);
    return ChooseFromAncestors(flavor, source, dest, out, &match, true);
}
