#include "lib/notes/param_cache.h"

#include "host/exceptions.h"
#include "host/host_globals.h"
#include "host/managers/sim_manager.h"
#include "host/service_access.h"
#include "lib/notes/note_grammar.h"
#include "lib/notes/detail/object_id_set.h"
#include "lib/text/text_split.h"

// The look-up's storage over the inheritance: the ancestor queries the walk
// has open, innermost last, and the objects it has met.
class cParamWalkStorage {
public:
    // One open ancestor query, and whether it must advance before it is read
    // again (its current object has been walked).
    struct sOpenQuery {
        cComRef<IObjectQuery> query;
        bool advance = false;
    };
    std::vector<sOpenQuery> open;
    cObjectIdSet seen;
};

const GUID cParamCache::sm_iid = {0x0BF2201C, 0x12ED, 0x445F, {0x93, 0xD8, 0xBC, 0x2F, 0x5C, 0x43, 0x78, 0x89}};
const char cParamCache::kSimListenerLeftMessage[] =
    "Parameter cache destroyed without a simulation manager: its simulation listener stays registered";

namespace {

// The simulation listener's registration while the constructor runs: a
// constructor that throws after registering leaves through this holder's
// destructor, which removes the listener; Keep() makes it permanent.
class cSimListenerRegistration {
public:
    cSimListenerRegistration(cComRef<ISimManager> manager, void* cache) : m_manager(std::move(manager)) {
        const sDispatchListenerDesc desc{&cParamCache::sm_iid, cParamCache::kSimInterests, &cParamCache::SimListener,
                                         cache};
        m_manager->Listen(&desc);
    }
    ~cSimListenerRegistration() {
        if (m_manager) m_manager->Unlisten(&cParamCache::sm_iid);
    }
    cSimListenerRegistration(const cSimListenerRegistration&) = delete;
    cSimListenerRegistration& operator=(const cSimListenerRegistration&) = delete;

    // Leaves the listener registered and gives back the manager.
    void Keep() { m_manager.Reset(); }

private:
    cComRef<ISimManager> m_manager;
};

}  // namespace

cParamCache::cParamCache(IScriptMan* scriptManager) : m_walk(std::make_unique<cParamWalkStorage>()) {
    m_pTraitMan = QueryManager<ITraitManager>(scriptManager);
    cSimListenerRegistration simListener(QueryManager<ISimManager>(scriptManager), this);
    cComRef<IPropertyManager> propertyManager = QueryManager<IPropertyManager>(scriptManager);
    {
        cComRef<IProperty> property(propertyManager->GetPropertyNamed("DesignNote"));
        if (!property) throw null_pointer();
        m_pDesignNote = QueryManager<IStringProperty>(property.get());
    }
    m_hListener = m_pDesignNote->Listen(kPropertyInterests, &cParamCache::PropertyListener,
                                        reinterpret_cast<PropListenerData>(this));
    simListener.Keep();
}

cParamCache::~cParamCache() {
    // The cache holds no script manager: the trait manager answers for the
    // simulation manager, as the host's managers answer for each other.
    void* view = nullptr;
    if (m_pTraitMan->QueryInterface(IID_ISimManager, &view) == kS_OK && view != nullptr) {
        cComRef<ISimManager> simManager(static_cast<ISimManager*>(static_cast<IUnknown*>(view)));
        simManager->Unlisten(&sm_iid);
    } else if (g_pfnMPrintf != nullptr) {
        // Nothing else can reach the registration, so the least the cache
        // owes is to say so where a developer looks.
        g_pfnMPrintf("%s\n", kSimListenerLeftMessage);
    }
    m_pDesignNote->Unlisten(m_hListener);
    m_pDesignNote.Reset();
    m_pTraitMan.Reset();
    m_Cache.clear();
}

void cParamCache::Parse(tParamMap& map, const char* text) {
    if (text == nullptr) return;
    ForEachNoteEntry(map.AdoptText(text), [&map](const sNoteEntryAt& at) {
        switch (at.entry.kind) {
            case eNoteEntryKind::kNameOnly:
            case eNoteEntryKind::kValue:
            case eNoteEntryKind::kHidden:
                map.Stage(at.entry.name, at.entry.value);
                break;
            case eNoteEntryKind::kIgnoredEmpty:
            case eNoteEntryKind::kIgnoredNoName:
                break;
        }
    });
    map.Commit();
}

const tParamMap* cParamCache::OwnMap(int obj) {
    auto cached = m_Cache.find(obj);
    if (cached != m_Cache.end()) return &cached->second;
    if (!m_pDesignNote->IsSimplyRelevant(obj)) return nullptr;
    const char* text = nullptr;
    m_pDesignNote->GetSimple(obj, &text);
    tParamMap map;
    Parse(map, text);
    return &m_Cache.emplace(obj, std::move(map)).first->second;
}

const tParamMap::sEntry* cParamCache::OwnEntry(int obj, std::string_view name) {
    const tParamMap* own = OwnMap(obj);
    return own != nullptr ? own->Find(name) : nullptr;
}

const char* cParamCache::RetrieveSingle(int obj, std::string_view name) {
    const tParamMap::sEntry* entry = OwnEntry(obj, name);
    return entry != nullptr ? entry->value : nullptr;
}

const char* cParamCache::Retrieve(int obj, std::string_view name) {
    // Found here, value or hiding mark, it decides this branch.
    if (const tParamMap::sEntry* entry = OwnEntry(obj, name)) return entry->value;
    return RetrieveInherited(obj, name);
}

namespace {

// Lends one walk the cache's storage, or storage of its own when another
// walk of the cache is under way; on every way out empties it, releasing
// the open queries innermost first as returning from nested look-ups
// would, and gives it back.
class cWalkLease {
public:
    cWalkLease(cParamWalkStorage& shared, bool& walking)
        : m_walking(walking), m_wasWalking(walking), m_storage(walking ? m_own : shared) {
        walking = true;
    }
    ~cWalkLease() {
        while (!m_storage.open.empty()) m_storage.open.pop_back();
        m_storage.seen.Clear();
        m_walking = m_wasWalking;
    }
    cWalkLease(const cWalkLease&) = delete;
    cWalkLease& operator=(const cWalkLease&) = delete;

    cParamWalkStorage& Storage() { return m_storage; }

private:
    bool& m_walking;
    const bool m_wasWalking;
    cParamWalkStorage m_own;  // before m_storage, which may refer to it
    cParamWalkStorage& m_storage;
};

// Depth first over the objects that an object inherits from (query type 1,
// in the host's order), with a stack of its own (no recursion, whatever the
// depth), each object met once: one met again through another branch gave
// nothing the first time and would give nothing again, so skipping it
// changes neither the order nor the winner.
class cAncestorWalk {
public:
    cAncestorWalk(ITraitManager* traits, cParamWalkStorage& storage) : m_traits(traits), m_storage(storage) {}

    // Opens obj's ancestors. obj counts as met: a host whose inheritance
    // loops back to it ends the walk instead of running for ever.
    void Start(int obj) {
        m_storage.seen.Insert(obj);
        Descend(obj);
    }

    // The next object not met before; false when the walk is done.
    bool Next(int& ancestor) {
        std::vector<cParamWalkStorage::sOpenQuery>& open = m_storage.open;
        while (!open.empty()) {
            cParamWalkStorage::sOpenQuery& top = open.back();
            if (top.advance) {
                top.query->Next();
                top.advance = false;
            }
            if (top.query->Done()) {
                open.pop_back();
                continue;
            }
            const int object = top.query->Object();
            top.advance = true;
            if (m_storage.seen.Insert(object)) {
                ancestor = object;
                return true;
            }
        }
        return false;
    }

    // Opens obj's own ancestors, walked before the next one of obj's level.
    void Descend(int obj) {
        // Room first, so that a query once obtained is never dropped unheld;
        // growing geometrically (reserve alone would grow by one and copy
        // the whole stack each time).
        std::vector<cParamWalkStorage::sOpenQuery>& open = m_storage.open;
        if (open.size() == open.capacity()) open.reserve(open.capacity() < 16 ? 16 : open.capacity() * 2);
        cComRef<IObjectQuery> ancestors(m_traits->Query(obj, kTraitQueryAncestors));
        if (ancestors) open.push_back(cParamWalkStorage::sOpenQuery{std::move(ancestors), false});
    }

private:
    ITraitManager* m_traits;
    cParamWalkStorage& m_storage;
};

}  // namespace

const char* cParamCache::RetrieveInherited(int obj, std::string_view name) {
    cWalkLease lease(*m_walk, m_walking);
    cAncestorWalk walk(m_pTraitMan.get(), lease.Storage());
    walk.Start(obj);
    int ancestor = 0;
    while (walk.Next(ancestor)) {
        if (const tParamMap::sEntry* entry = OwnEntry(ancestor, name)) {
            if (entry->value != nullptr) return entry->value;
            continue;  // a hiding mark ends this branch only
        }
        walk.Descend(ancestor);
    }
    return nullptr;
}

void cParamCache::Touch(int obj) { m_Cache.erase(obj); }

void cParamCache::Reset() { m_Cache.clear(); }

int BRK_CALLBACK cParamCache::SimListener(const sDispatchMsg* msg, const sDispatchListenerDesc* desc) {
    if (msg != nullptr && desc != nullptr && msg->kind == kSimEventReset) {
        static_cast<cParamCache*>(desc->data)->Reset();
    }
    return 0;
}

void BRK_CALLBACK cParamCache::PropertyListener(sPropertyListenMsg* msg, PropListenerData data) {
    if (msg == nullptr || (msg->type & kPropertyIgnoredBit) != 0) return;
    reinterpret_cast<cParamCache*>(data)->Touch(msg->obj);
}
