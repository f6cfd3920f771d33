// The property manager and the one property it hands out as an object: the
// string property "DesignNote", whose values live in the world as the
// objects' own "DesignNote" entries (WorldObject::properties).
//
// The property hands out nothing but its own views (IUnknown and
// IStringProperty); the manager's lookup answers null for every other name,
// and for "DesignNote" too while Faults::missingProperties names it.
//
// Event bits of the property's listener messages (a listener hears an event
// when its interest mask shares a bit with them):
//  - kPropEventChanged (1): an object's own value was written (created or
//    changed).
//  - kPropEventRemoved (4): an object's own value was removed.
//  - kPropEventLoading (8): set beside the others when the change comes from
//    loading mission data; listeners that read values only after loading
//    may ignore such events. The simulated host sets it only when asked to.
// Listeners are called in registration order; one that unlistens during a
// call does not disturb the others.
#ifndef BRACKLE_SIM_MANAGERS_PROPERTY_MANAGER_H
#define BRACKLE_SIM_MANAGERS_PROPERTY_MANAGER_H

#include <optional>
#include <string>
#include <vector>

#include "host/managers/property_manager.h"
#include "host/managers/sim_manager.h"
#include "host/managers/trait_manager.h"
#include "sim/core_objects.h"

namespace sim {

constexpr uint32_t kPropEventChanged = 1;
constexpr uint32_t kPropEventRemoved = 4;
constexpr uint32_t kPropEventLoading = 8;

// The name of the one string property with listeners.
constexpr const char* kDesignNoteProperty = "DesignNote";

// The managers a module obtains to follow design notes as the host changes
// them (the trait manager for the ancestry notes are inherited along, the
// sim manager for the simulation's events, this one for the note's
// listener), by the names a refused query reports: what a tool reads to
// tell why a module that asked for them left no DesignNote listener.
inline constexpr const char* kDesignNoteFollowerManagers[] = {ITraitManager::kName, ISimManager::kName,
                                                              IPropertyManager::kName};

class SimDesignNoteProperty : public SimComObject<IStringProperty> {
public:
    explicit SimDesignNoteProperty(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}

    // IID_IStringProperty is refused while Faults::missing names "IStringProperty".
    tResult BRK_CALL QueryInterface(const GUID& iid, void** out) override;

    int BRK_CALL IsSimplyRelevant(int obj) override;
    tPropListenHandle BRK_CALL Listen(uint32_t interests, tPropertyListenFunc func, PropListenerData data) override;
    tResult BRK_CALL Unlisten(tPropListenHandle handle) override;
    // *out points at the world's text, valid until the value next changes.
    int BRK_CALL GetSimple(int obj, const char** out) override;

    // Changes obj's own note (nullopt removes it) as the game would at run
    // time, and tells the listeners. `extraBits` is added to the event bits.
    // False when obj does not exist.
    bool Write(int obj, const std::optional<std::string>& text, uint32_t extraBits = 0);
    // Calls the listeners interested in `bits` with an event for obj.
    void Fire(uint32_t bits, int obj);
    size_t ListenerCount() const { return m_listeners.size(); }
    // GetSimple calls answered with a value (to prove a note was read once).
    int simpleReads = 0;

private:
    struct Registration {
        tPropListenHandle handle;
        uint32_t interests;
        tPropertyListenFunc func;
        PropListenerData data;
    };
    std::vector<Registration> m_listeners;
    tPropListenHandle m_nextHandle = 1;
};

class SimPropertyManager : public SimManagerObject<IPropertyManager> {
public:
    explicit SimPropertyManager(SimHost& host);

    IProperty* BRK_CALL GetPropertyNamed(const char* name) override;

    SimDesignNoteProperty& DesignNote() { return m_designNote; }

private:
    SimDesignNoteProperty& m_designNote;
};

void InstallPropertyManager(SimHost& host);

}  // namespace sim

#endif
