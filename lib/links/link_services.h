// The host services and managers that the link operations hold for one
// call, obtained in the order the operations promise and released in the
// reverse order (also when obtaining a later one throws).
#ifndef BRACKLE_LIB_LINKS_LINK_SERVICES_H
#define BRACKLE_LIB_LINKS_LINK_SERVICES_H

#include "host/com_ref.h"
#include "host/link_query.h"
#include "host/managers/link_manager.h"
#include "host/managers/trait_manager.h"
#include "host/services/link_srv.h"
#include "host/services/link_tools_srv.h"

// The link service, then the link-tools service.
// Throws no_interface("ILinkSrv") or no_interface("ILinkToolsSrv").
struct cLinkServices {
    cLinkServices();

    // The flavor number of `name`; 0 (every flavor) for a null name.
    int FlavorNumber(const char* name) const;

    cComRef<ILinkSrv> link;
    cComRef<ILinkToolsSrv> tools;
};

// The trait manager, then the link manager, and the relation named by the
// flavor and the source's ancestor query, when both exist.
// Throws no_interface("ITraitManager") or no_interface("ILinkManager").
struct cAncestorWalk {
    // REQUIRES: g_pScriptManager is set.
    cAncestorWalk(const char* flavor, int source);

    // True when the relation and the ancestor query exist; otherwise the
    // operation finds nothing.
    bool Usable() const { return relation && ancestors; }

    // The relation's link query from `object` to `dest`, or an empty holder
    // when no link joins them (the relation's any-links test).
    cComRef<ILinkQuery> LinksOf(int object, int dest) const;

    // Members in acquisition order; destroyed in the reverse order.
    cComRef<ITraitManager> traits;
    cComRef<ILinkManager> links;
    cComRef<IRelation> relation;
    cComRef<IObjectQuery> ancestors;
};

#endif
