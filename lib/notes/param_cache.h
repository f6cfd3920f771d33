// cParamCache: the module's cache of parsed "DesignNote" parameters.
//
// Keeps, per object that carries a note of its own and has been looked up,
// the map of that note's entries (tParamMap); inherited values are found by
// walking the host's inheritance at every lookup, never copied, so one
// archetype's map serves all its descendants. The host keeps it fresh: a
// change of an object's note drops that object's map (PropertyListener), the
// simulation event of kind 2 drops them all (SimListener).
//
// Holds two host references for its whole life (the "DesignNote" property's
// string view and the trait manager) and two listener registrations. A
// constructor that fails gives back all four. The destructor gives back
// both references and the property listener always; the simulation listener
// only when the trait manager still answers for the simulation manager (the
// cache keeps no other way to reach it). When it does not, the host keeps
// that registration, with this cache's address as its data, and the
// destructor writes kSimListenerLeftMessage on the monitor.
// Host script thread only; no locks.
#ifndef BRACKLE_LIB_NOTES_PARAM_CACHE_H
#define BRACKLE_LIB_NOTES_PARAM_CACHE_H

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/com_ref.h"
#include "host/listener_records.h"
#include "host/managers/property_manager.h"
#include "host/managers/sim_manager.h"
#include "host/managers/trait_manager.h"
#include "host/script_man.h"
#include "lib/notes/detail/param_map.h"

// The look-up's storage over the inheritance, private to param_cache.cpp.
class cParamWalkStorage;

class cParamCache {
public:
    // Registers both listeners and takes both references. Throws
    // no_interface ("ITraitManager", "ISimManager", "IPropertyManager",
    // "IStringProperty") or null_pointer (no "DesignNote" property); then
    // nothing taken stays taken and no listener stays registered.
    // REQUIRES: scriptManager not null.
    explicit cParamCache(IScriptMan* scriptManager);
    // Removes both listeners (the simulation listener as the header says),
    // then gives back both references.
    ~cParamCache();
    cParamCache(const cParamCache&) = delete;
    cParamCache& operator=(const cParamCache&) = delete;

    // The value of `name` for obj: its own note first, then depth first
    // through the objects it inherits from (query type 1, in the host's
    // order). A hiding mark ends the search in its own branch. Null when
    // absent or hidden. The address stays valid until the entry of the
    // object that holds the value is dropped; copy or convert it before the
    // next host call. May throw std::bad_alloc while parsing, or while the
    // walk's storage grows (then every query it opened is released).
    //
    // The walk keeps its own stack (no recursion, whatever the depth) and
    // asks each object at most once per look-up: an object met again
    // through another branch gave nothing the first time and would give
    // nothing again, so skipping it changes neither the order nor the
    // winner. Cost: linear in the distinct objects and edges reached. The
    // walk's storage belongs to the cache and is reused, so a look-up
    // allocates nothing once a walk of its size has run.
    const char* Retrieve(int obj, std::string_view name);
    // The same, looking at obj's own note only.
    const char* RetrieveSingle(int obj, std::string_view name);
    // Drops obj's map, if any.
    void Touch(int obj);
    // Drops every map.
    void Reset();
    // Adds the entries of `text` (null: none) to `map`, the first entry of
    // a name winning over later ones and over entries already there.
    void Parse(tParamMap& map, const char* text);

    // Number of objects whose maps are kept (for tests and tools).
    size_t CachedObjects() const { return m_Cache.size(); }
    bool IsCached(int obj) const { return m_Cache.count(obj) != 0; }

    static int BRK_CALLBACK SimListener(const sDispatchMsg* msg, const sDispatchListenerDesc* desc);
    static void BRK_CALLBACK PropertyListener(sPropertyListenMsg* msg, PropListenerData data);

    // The id under which the simulation listener is registered.
    static const GUID sm_iid;
    // The monitor line (without its line feed) of a destructor that could
    // not remove the simulation listener.
    static const char kSimListenerLeftMessage[];
    // Simulation events the cache listens to, and the one that empties it.
    static constexpr uint32_t kSimInterests = 2;
    static constexpr uint32_t kSimEventReset = 2;
    // Property events the cache listens to, and the bit that it ignores.
    static constexpr uint32_t kPropertyInterests = 5;
    static constexpr uint32_t kPropertyIgnoredBit = 8;

private:
    // obj's own map: the cached one, or a freshly parsed one when obj has a
    // note of its own (then kept), or null.
    const tParamMap* OwnMap(int obj);
    // Retrieve's walk over obj's ancestors. REQUIRES: obj's own note does
    // not decide `name`.
    const char* RetrieveInherited(int obj, std::string_view name);
    // The value or hiding mark that obj's own note gives `name`: the entry,
    // or null when obj has no note or its note no such entry.
    const tParamMap::sEntry* OwnEntry(int obj, std::string_view name);

    // Object id -> own parameters. Unordered: lookups only, no walk in id
    // order is ever needed; element addresses survive insertions.
    std::unordered_map<int, tParamMap> m_Cache;
    cComRef<IStringProperty> m_pDesignNote;
    cComRef<ITraitManager> m_pTraitMan;
    tPropListenHandle m_hListener = 0;
    // Reused from look-up to look-up; `m_walking` is set while a walk uses
    // it (a look-up made during a host call of a walk, if a host ever did
    // that, gets storage of its own).
    std::unique_ptr<cParamWalkStorage> m_walk;
    bool m_walking = false;
};

#endif
