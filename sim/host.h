// SimHost: the engine-in-miniature. It owns the world, the ledger, the fault
// switches and the timeline, and the services and managers that speak the
// host interfaces over them. The module reaches it only through the three
// pointers handed to ScriptModuleInit (ScriptManager(), Malloc(),
// MonitorPrintf) and the references those hand out.
//
// One SimHost is current at a time (the monitor function has no context
// pointer); constructing one makes it current, destroying it clears that.
#ifndef BRACKLE_SIM_HOST_H
#define BRACKLE_SIM_HOST_H

#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/guid.h"
#include "host/host_globals.h"
#include "host/malloc_iface.h"
#include "host/script_man.h"
#include "sim/faults.h"
#include "sim/ledger.h"
#include "sim/timeline.h"
#include "sim/world.h"

namespace sim {

class SimObjectBase;
class ScriptInstances;

struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const;
};

class SimHost {
public:
    SimHost();
    ~SimHost();
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    static SimHost* Current();

    World world;
    Ledger ledger;
    Faults faults;
    Timeline timeline;

    // The three things ScriptModuleInit receives.
    IScriptMan* ScriptManager() const { return m_scriptManager; }
    IMalloc* Malloc() const { return m_malloc; }
    // The host's monitor function: appends a "monitor" event to the current
    // host's timeline (text: the line; for the module's report of an
    // exception a handler threw, object: the delivery's object and args:
    // the message being delivered).
    static int MonitorPrintf(const char* format, ...);

    // True when `name` ("IQuestSrv", "ILinkManager") is a service or manager
    // installed here, or IStringProperty, which the property manager hands
    // out: the names on which faults.missing takes effect.
    bool KnowsInterface(const std::string& name) const;

    // Service lookup as the script manager answers it: the service with one
    // reference, or the null service when it is missing or unknown.
    IUnknown* LookupService(const GUID& iid);
    // Manager query as every manager and the script manager answer it.
    tResult QueryManager(const GUID& iid, void** out);

    // Names of the services and managers handed out since the last
    // ClearObtained(), each once, in the order of first use (the fault
    // sweep's record; bounded, however long the run).
    const std::vector<std::string>& Obtained() const { return m_obtained; }
    void ClearObtained() { m_obtained.clear(); }
    // Names of the services and managers asked for while the fault switches
    // made them missing, each once, in the order of first asking.
    const std::vector<std::string>& Refused() const { return m_refused; }

    // The script instances that receive what scripts send, post and
    // broadcast; null while there are none (such messages are then only
    // recorded). ScriptInstances sets and clears it.
    ScriptInstances* Scripts() const { return m_scripts; }
    void SetScripts(ScriptInstances* scripts) { m_scripts = scripts; }

    // A copy of `text` from this host's allocator (counted in the ledger);
    // null when the allocator is made to fail.
    char* AllocText(const std::string& text);

    // Installs a host-owned service or manager, registered under `iid`.
    // Objects are destroyed with the host, in reverse order of installation.
    template <class T, class... Args>
    T& InstallService(const GUID& iid, Args&&... args) {
        T& object = Own<T>(std::forward<Args>(args)...);
        m_services[iid] = Entry{static_cast<IUnknown*>(&object), T::kName};
        return object;
    }
    // Installs the stand-in handed out for the service `iid` while it is
    // missing: an object of the service's own type that answers the query
    // for IID_INullScriptService and does nothing, so that a module calling
    // the null service's operations (as an unchecked lookup does) reaches a
    // harmless object. Without a twin the plain null service is handed out.
    template <class T, class... Args>
    T& InstallNullTwin(const GUID& iid, Args&&... args) {
        T& object = Own<T>(std::forward<Args>(args)...);
        m_nullTwins[iid] = Entry{static_cast<IUnknown*>(&object), "INullScriptService"};
        return object;
    }
    template <class T, class... Args>
    T& InstallManager(const GUID& iid, Args&&... args) {
        T& object = Own<T>(std::forward<Args>(args)...);
        m_managers[iid] = Entry{static_cast<IUnknown*>(&object), T::kName};
        return object;
    }
    // Takes a transient object whose last reference went back, keeping it
    // (a stand-in that reports and refuses calls) until kKeptReleased
    // later ones came; then it is deleted. Bounded, however long the run.
    static constexpr std::size_t kKeptReleased = 256;
    void KeepReleased(std::unique_ptr<SimObjectBase> object);
    // Records a call the module made through an object after giving back
    // its last reference (SimComObject::CalledAfterRelease): `call` is
    // "IFace::Operation", `releasedAt` where that reference went back.
    void RecordCallAfterRelease(const std::string& call, const LedgerOrigin& releasedAt);

    // True when one of `texts` (nulls skipped) points into a block the
    // module gave back to the host allocator, which the allocator still
    // keeps (SimMalloc): the first time for that block, a "freed-text-used"
    // timeline event (object: the delivery's object; text: "IFace::Operation";
    // args: where the block was handed out, where it was freed) and a
    // ledger problem saying the same. The caller then refuses the call.
    bool GivenFreedText(const char* iface, const char* operation, std::initializer_list<const char*> texts);

    // Keeps any host-owned object alive as long as the host.
    template <class T, class... Args>
    T& Own(Args&&... args) {
        auto object = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *object;
        m_owned.push_back(std::move(object));
        return ref;
    }

    // The installed service or manager of that type, or null.
    template <class T>
    T* Service() const {
        return static_cast<T*>(Find(m_services, *T::kIid));
    }
    template <class T>
    T* Manager() const {
        return static_cast<T*>(Find(m_managers, *T::kIid));
    }

private:
    struct Entry {
        IUnknown* object = nullptr;
        const char* name = "";
    };
    static IUnknown* Find(const std::map<GUID, Entry, GuidLess>& table, const GUID& iid);
    static void NoteOnce(std::vector<std::string>& names, const char* name);

    std::vector<std::unique_ptr<SimObjectBase>> m_owned;
    std::deque<std::unique_ptr<SimObjectBase>> m_keptReleased;  // oldest first
    std::map<GUID, Entry, GuidLess> m_services;
    std::map<GUID, Entry, GuidLess> m_managers;
    std::map<GUID, Entry, GuidLess> m_nullTwins;
    std::vector<std::string> m_obtained;
    std::vector<std::string> m_refused;
    IScriptMan* m_scriptManager = nullptr;
    IMalloc* m_malloc = nullptr;
    IUnknown* m_nullService = nullptr;
    ScriptInstances* m_scripts = nullptr;
};

}  // namespace sim

#endif
