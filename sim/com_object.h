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
//    them out, and go to the host when the count returns to 0, which keeps
//    the most recent of them (SimHost::KeepReleased) before deleting them.
//
// A call through an object after the module gave back its last reference
// (a pointer kept past its holder) is the module's fault, silent in the
// engine until it crashes: each operation the module calls asks
// CalledAfterRelease first, which records it (a timeline line and a ledger
// problem naming where the last reference went back) and makes the
// operation refuse. Released transient objects stay as such stand-ins while
// the host keeps them, so a call through one is reported too, not a read of
// freed memory.
//
// Placeholder slots (host/unknown.h) get their body here, once for every
// simulated object: an object writes only the operations it implements.
#ifndef BRACKLE_SIM_COM_OBJECT_H
#define BRACKLE_SIM_COM_OBJECT_H

#include <initializer_list>
#include <memory>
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

    // True when the module calls `operation` through this object after it
    // gave back its last reference to it; then, the first time since that
    // release, a "called-after-release" timeline event (object: the
    // delivery's object; text: "IFace::Operation"; args: where the last
    // reference went back) and a ledger problem saying the same. The caller
    // then refuses: answers its failure value and changes nothing.
    // A host-owned object the module never released answers false, so the
    // host's own calls (and a test's) are never taken for the module's.
    bool CalledAfterRelease(const char* operation);
    // True when the module gave `operation` a text it had freed
    // (SimHost::GivenFreedText); the caller then refuses the same way.
    bool GivenFreedText(const char* operation, std::initializer_list<const char*> texts);

protected:
    // Answers ids other than IUnknown and the object's own; default: none.
    virtual tResult QueryOther(const GUID&, void**) { return kE_NOINTERFACE; }

private:
    SimHost& m_host;
    Lifetime m_lifetime;
    std::string m_ledgerName;
    int m_count;
    LedgerHolder m_held;      // the module's references, with their origins
    bool m_released = false;  // the module's last reference went back (and none came since)
    bool m_reported = false;  // a call after that release was recorded
    bool m_kept = false;      // a transient object given to the host's keeping
    LedgerOrigin m_releasedAt;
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
    m_released = false;
    m_reported = false;
    return static_cast<tRefCount>(++m_count);
}

template <class Iface>
tRefCount BRK_CALL SimComObject<Iface>::Release() {
    m_host.ledger.Released(m_ledgerName, m_held);
    const int remaining = --m_count;
    if (ModuleReferences() == 0) {
        m_released = true;
        m_releasedAt = m_host.ledger.Now();
    }
    if (remaining == 0 && m_lifetime == Lifetime::Transient && !m_kept) {
        m_kept = true;
        m_host.KeepReleased(std::unique_ptr<SimObjectBase>(this));
        return 0;
    }
    return static_cast<tRefCount>(remaining < 0 ? 0 : remaining);
}

template <class Iface>
bool SimComObject<Iface>::GivenFreedText(const char* operation, std::initializer_list<const char*> texts) {
    return m_host.GivenFreedText(Iface::kName, operation, texts);
}

template <class Iface>
bool SimComObject<Iface>::CalledAfterRelease(const char* operation) {
    if (!m_released || ModuleReferences() > 0) return false;
    if (!m_reported) {
        m_reported = true;
        m_host.RecordCallAfterRelease(std::string(Iface::kName) + "::" + operation, m_releasedAt);
    }
    return true;
}

}  // namespace sim

#endif
