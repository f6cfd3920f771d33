// SimComObject<Iface>: reference counting and QueryInterface for every object
// the simulated host hands to the module, with each reference entered in
// the host's ledger under the interface's name.
//
// Two lifetimes:
//  - host-owned objects (services, managers, properties) start with the
//    host's own reference, which the ledger does not count, and are deleted
//    by the host, never by Release;
//  - transient objects (link and object queries, relations) start with no
//    reference, are counted from the first AddRef the host makes when handing
//    them out, and delete themselves when the count returns to 0.
//
// Placeholder slots (host/unknown.h) get their body here, once for every
// simulated object: an object writes only the operations it implements.
#ifndef BRACKLE_SIM_COM_OBJECT_H
#define BRACKLE_SIM_COM_OBJECT_H

#include <string>

#include "host/unknown.h"
#include "sim/ledger.h"

namespace sim {

class SimHost;

// A base with a virtual destructor, so the host can own objects of any interface.
class SimObjectBase {
public:
    virtual ~SimObjectBase() = default;
};

enum class Lifetime { HostOwned, Transient };

// The bodies of an interface's placeholder slots: each answers E_NOTIMPL,
// since the module never calls them. A member below overrides the
// interface's placeholder at its position where the interface has one, and
// is an ordinary member, in no table, where it has none. None is marked
// `override` for that reason (and none here is, so compilers that want all
// or none so marked stay quiet). An interface with a placeholder past
// position 39 leaves its implementers abstract, and the build stops there.
template <class Iface>
class SimPlaceholderSlots : public Iface {
public:
// The placeholders by tens, as the positions count, laid out by hand:
// clang-format off
#define BRK_SIM_SLOT(n) \
    tResult BRK_CALL UnusedSlot##n() { return kE_NOTIMPL; }
#define BRK_SIM_SLOT_DECADE(d)                                                          \
    BRK_SIM_SLOT(d##0) BRK_SIM_SLOT(d##1) BRK_SIM_SLOT(d##2) BRK_SIM_SLOT(d##3)         \
    BRK_SIM_SLOT(d##4) BRK_SIM_SLOT(d##5) BRK_SIM_SLOT(d##6) BRK_SIM_SLOT(d##7)         \
    BRK_SIM_SLOT(d##8) BRK_SIM_SLOT(d##9)
    BRK_SIM_SLOT(4) BRK_SIM_SLOT(5) BRK_SIM_SLOT(6) BRK_SIM_SLOT(7) BRK_SIM_SLOT(8) BRK_SIM_SLOT(9)
    BRK_SIM_SLOT_DECADE(1) BRK_SIM_SLOT_DECADE(2) BRK_SIM_SLOT_DECADE(3)
#undef BRK_SIM_SLOT_DECADE
#undef BRK_SIM_SLOT
    // clang-format on
};

template <class Iface>
class SimComObject : public SimPlaceholderSlots<Iface>, public SimObjectBase {
public:
    SimComObject(SimHost& host, Lifetime lifetime, std::string ledgerName = Iface::kName)
        : m_host(host), m_lifetime(lifetime), m_ledgerName(std::move(ledgerName)),
          m_count(lifetime == Lifetime::HostOwned ? 1 : 0) {}

    tResult BRK_CALL QueryInterface(const GUID& iid, void** out) override;
    tRefCount BRK_CALL AddRef() override;
    tRefCount BRK_CALL Release() override;

    SimHost& Host() const { return m_host; }
    // References held beyond the host's own.
    int ModuleReferences() const { return m_lifetime == Lifetime::HostOwned ? m_count - 1 : m_count; }

protected:
    // Answers ids other than IUnknown and the object's own; default: none.
    virtual tResult QueryOther(const GUID&, void**) { return kE_NOINTERFACE; }

private:
    SimHost& m_host;
    Lifetime m_lifetime;
    std::string m_ledgerName;
    int m_count;
    LedgerHolder m_held;  // the module's references, with their origins
};

}  // namespace sim

#include "sim/host.h"

namespace sim {

template <class Iface>
tResult BRK_CALL SimComObject<Iface>::QueryInterface(const GUID& iid, void** out) {
    Ledger::OperationScope operation(m_host.ledger, Iface::kName, "QueryInterface");
    if (iid == IID_IUnknown || iid == *Iface::kIid) {
        *out = static_cast<Iface*>(this);
        AddRef();
        return kS_OK;
    }
    return QueryOther(iid, out);
}

template <class Iface>
tRefCount BRK_CALL SimComObject<Iface>::AddRef() {
    m_host.ledger.Acquired(m_ledgerName, m_held);
    return static_cast<tRefCount>(++m_count);
}

template <class Iface>
tRefCount BRK_CALL SimComObject<Iface>::Release() {
    m_host.ledger.Released(m_ledgerName, m_held);
    const int remaining = --m_count;
    if (remaining == 0 && m_lifetime == Lifetime::Transient) {
        delete this;
        return 0;
    }
    return static_cast<tRefCount>(remaining < 0 ? 0 : remaining);
}

}  // namespace sim

#endif
