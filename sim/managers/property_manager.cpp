/*
 * Serves the design-note property, whose values are read from and written to the objects' entries
 * in the world. Write changes the world first and then has Fire call the listeners whose mask
 * matches. The property object belongs to the host; the manager keeps a plain reference to it and
 * adds a counted one for each successful lookup, so callers share the same object and the same
 * listener list.
 */
#include "sim/managers/property_manager.h"

#include "host/engine_text.h"

namespace sim {

tResult BRK_CALL SimDesignNoteProperty::QueryInterface(const GUID& iid, void** out) {
    if (iid == IID_IStringProperty && Host().faults.IsMissing(IStringProperty::kName)) return kE_NOINTERFACE;
    return SimComObject::QueryInterface(iid, out);
}

int BRK_CALL SimDesignNoteProperty::IsSimplyRelevant(int obj) {
    if (CalledAfterRelease("IsSimplyRelevant")) return 0;
    const WorldObject* object = Host().world.Find(obj);
    // Looks at the object's own entry alone; a note on an ancestor does not count.
    return object != nullptr && object->properties.count(kDesignNoteProperty) != 0 ? 1 : 0;
}

tPropListenHandle BRK_CALL SimDesignNoteProperty::Listen(uint32_t interests, tPropertyListenFunc func,
                                                         PropListenerData data) {
    if (CalledAfterRelease("Listen")) return 0;
    // Numbering starts at 1, which leaves 0 to mean that nothing was registered. Removing a
    // listener does not give its number back.
    const tPropListenHandle handle = m_nextHandle++;
    m_listeners.push_back(Registration{handle, interests, func, data});
    return handle;
}

tResult BRK_CALL SimDesignNoteProperty::Unlisten(tPropListenHandle handle) {
    if (CalledAfterRelease("Unlisten")) return kE_FAIL;
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (it->handle == handle) {
            m_listeners.erase(it);
            return kS_OK;
        }
    }
    // An unknown or already removed handle is told apart from the failure above.
    return kS_FALSE;
}

int BRK_CALL SimDesignNoteProperty::GetSimple(int obj, const char** out) {
    if (CalledAfterRelease("GetSimple")) return 0;
    const WorldObject* object = Host().world.Find(obj);
    if (object != nullptr) {
        auto found = object->properties.find(kDesignNoteProperty);
        if (found != object->properties.end()) {
            *out = found->second.text.c_str();
            ++simpleReads;
            return 1;
        }
    }
    *out = nullptr;
    return 0;
}

bool SimDesignNoteProperty::Write(int obj, const std::optional<std::string>& text, uint32_t extraBits) {
    WorldObject* object = Host().world.Find(obj);
    if (object == nullptr) return false;
    // An empty string is still a value and fires a change. Just nullopt removes the entry, and
    // when there was none, nothing is fired and the answer is still true.
    if (text) {
        PropertyValue& value = object->properties[kDesignNoteProperty];
        value.type = kMT_String;
        value.text = *text;
        // Fired after the text is stored, so a listener that calls GetSimple during the event
        // reads the new value.
        Fire(kPropEventChanged | extraBits, obj);
    } else if (object->properties.erase(kDesignNoteProperty) != 0) {
        Fire(kPropEventRemoved | extraBits, obj);
    }
    return true;
}

void SimDesignNoteProperty::Fire(uint32_t bits, int obj) {
    // A listener may unlisten (or a new one listen) during the call.
    const std::vector<Registration> listeners = m_listeners;
    // One that is added during the walk is first called at the next event.
    for (const Registration& each : listeners) {
        // With bits 1 | 8 = 9, a change while loading, masks 1 and 8 hear the event and mask 4
        // does not.
        if ((each.interests & bits) == 0 || each.func == nullptr) continue;
        // Built anew for each listener, so what one writes into its message does not reach the
        // next.
        sPropertyListenMsg msg{bits, 0, obj};
        each.func(&msg, each.data);
    }
}

SimPropertyManager::SimPropertyManager(SimHost& host)
    : SimManagerObject(host), m_designNote(host.Own<SimDesignNoteProperty>()) {}

IProperty* BRK_CALL SimPropertyManager::GetPropertyNamed(const char* name) {
    if (CalledAfterRelease("GetPropertyNamed") || GivenFreedText("GetPropertyNamed", {name})) return nullptr;
    if (name == nullptr || !EqualNoCase(name, kDesignNoteProperty)) return nullptr;
    // Looked up under the constant's spelling, not the caller's, so a request in another letter
    // case is refused too.
    if (Host().faults.missingProperties.count(kDesignNoteProperty) != 0) return nullptr;
    Ledger::OperationScope operation(Host().ledger, "IPropertyManager", "GetPropertyNamed");
    m_designNote.AddRef();
    return &m_designNote;
}

void InstallPropertyManager(SimHost& host) { host.InstallManager<SimPropertyManager>(IID_IPropertyManager); }

}  // namespace sim
