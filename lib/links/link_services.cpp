/*
 * Acquires the host interfaces a link operation holds, and answers an ancestor walk's per-object
 * link queries from one named relation.
 */
#include "lib/links/link_services.h"

#include "host/service_access.h"

cLinkServices::cLinkServices() : link(GetScriptService<ILinkSrv>()), tools(GetScriptService<ILinkToolsSrv>()) {}

int cLinkServices::FlavorNumber(const char* name) const { return name == nullptr ? 0 : tools->LinkKindNamed(name); }

cAncestorWalk::cAncestorWalk(const char* flavor, int source)
    : traits(QueryManager<ITraitManager>()), links(QueryManager<ILinkManager>()) {
    // A null name names no relation; the host is not asked about it.
    if (flavor != nullptr) relation = cComRef<IRelation>(links->GetRelationNamed(flavor));
    // Leaves ancestors empty too, so Usable() is false and callers return 0 before LinksOf can
    // dereference the null relation.
    if (!relation) return;
    ancestors = cComRef<IObjectQuery>(traits->Query(source, kTraitQueryAllAncestors));
}

cComRef<ILinkQuery> cAncestorWalk::LinksOf(int object, int dest) const {
    if (relation->AnyLinks(object, dest) == 0) return cComRef<ILinkQuery>();
    return cComRef<ILinkQuery>(relation->Query(object, dest));
}
