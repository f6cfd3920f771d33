// Finding a possession: the first object inside a container that descends
// from an archetype, in the containment system's order.
#ifndef BRACKLE_LIB_LINKS_POSSESSIONS_H
#define BRACKLE_LIB_LINKS_POSSESSIONS_H

// The first object contained in `container` that descends from
// `archetype`, 0 when none. Throws no_interface("IObjectSrv") or
// ("IContainSys"); the containment iteration is always ended.
int GetSinglePossession(int container, int archetype);

#endif
