// The object service: existence, names, metaproperties and inheritance of
// the world's objects.
//
// Names are compared without regard to ASCII case; when several objects
// share a name the lowest id wins (sim/object_model.h). Metaproperties are
// objects; an object's list keeps them in the order they were added.
//
// Relative lookup: `name` is resolved against the reference object's own
// family: the first object of SelfAndAllAncestors(refObj) (the reference
// object itself, then everything it inherits from) whose name equals
// `name`; 0 when none. So "^Lever" on an object descending from the
// archetype "Lever" finds that archetype.
//
// Results of the metaproperty changes: S_OK when the list changed; S_FALSE
// when there was nothing to do (already there, or not there to remove);
// E_FAIL when either object does not exist or the addition would make the
// inheritance loop. Changing the inheritance tells no property listener.
#ifndef BRACKLE_SIM_SERVICES_OBJECT_SRV_H
#define BRACKLE_SIM_SERVICES_OBJECT_SRV_H

#include <string>

#include "host/services/object_srv.h"
#include "sim/core_objects.h"

namespace sim {

class SimObjectSrv : public SimComObject<IObjectSrv> {
public:
    explicit SimObjectSrv(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}

    true_bool& BRK_CALL Exists(true_bool& result, int obj) override;
    // The name as host-allocated text; an unnamed or unknown object (or a
    // failed allocation) gives the empty text.
    int& BRK_CALL Named(int& result, const char* name) override;
    tResult BRK_CALL AddMetaProperty(int obj, int metaProp) override;
    tResult BRK_CALL RemoveMetaProperty(int obj, int metaProp) override;
    // True when metaProp is among obj's own metaproperties (not inherited ones).
    true_bool& BRK_CALL HasMetaProperty(true_bool& result, int obj, int metaProp) override;
    // True when `archetype` is obj itself or anything obj inherits from.
    true_bool& BRK_CALL InheritsFrom(true_bool& result, int obj, int archetype) override;
    int& BRK_CALL RelativeNamed(int& result, int refObj, const char* name) override;

    // Calls made of the two metaproperty changes (to prove one was not made).
    int addCalls = 0;
    int removeCalls = 0;
    // The last relative lookup's arguments.
    int lastRelativeRef = 0;
    std::string lastRelativeName;
};

void InstallObjectSrv(SimHost& host);

}  // namespace sim

#endif
