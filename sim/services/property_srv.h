// The property service: any property of any object, read and written as
// variant records.
//
// Values live in the world (WorldObject::properties, names without regard
// to ASCII case). Reads see inherited values: an object without a value of
// its own answers with the first value found along its inheritance
// (sim/object_model.h: SelfAndAllAncestors order). Writes always go to the
// object itself. A write to "DesignNote" (Set, or an Add that creates the
// value) tells the "DesignNote" property's listeners (kPropEventChanged).
//
// Every write is a timeline event, recorded before the listeners hear of
// it: "property-set" (object; text: the property's name as the module gave
// it; args: the new value and the object's own value before, each as
// DescribeData reads it, "" for none) and "property-added" for an Add that
// created a value (args: that value, "").
//
// Results: S_OK on success; S_FALSE from Get when neither the object nor
// its ancestors have the property (the record stays undefined); E_FAIL for
// an object that does not exist, or when the host allocator fails while
// Get copies a text or vector into the record.
#ifndef BRACKLE_SIM_SERVICES_PROPERTY_SRV_H
#define BRACKLE_SIM_SERVICES_PROPERTY_SRV_H

#include "host/services/property_srv.h"
#include "sim/core_objects.h"

namespace sim {

class SimPropertySrv : public SimComObject<IPropertySrv> {
public:
    explicit SimPropertySrv(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}

    // `field` is ignored: the simulated properties have one value each.
    tResult BRK_CALL Get(sMultiParm& out, int obj, const char* prop, const char* field) override;
    // A string record with a null text stores an empty text.
    tResult BRK_CALL Set(int obj, const char* prop, const sMultiParm& value) override;
    // Gives obj an own value when it has none: an empty text for
    // "DesignNote", an undefined value for any other property.
    tResult BRK_CALL Add(int obj, const char* prop) override;
    // Non-zero when obj has the property, its own or inherited.
    int BRK_CALL Possessed(int obj, const char* prop) override;
};

void InstallPropertySrv(SimHost& host);

}  // namespace sim

#endif
