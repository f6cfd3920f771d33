#include "lib/param_cache.h"

#include "host/exceptions.h"
#include "host/host_globals.h"
#include "host/managers/sim_manager.h"
#include "host/service_access.h"
#include "lib/note_grammar.h"
#include "lib/text_split.h"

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
        const sDispatchListenerDesc desc{&cParamCache::sm_iid, cParamCache::kSimInterests,
                                         &cParamCache::SimListener, cache};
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

cParamCache::cParamCache(IScriptMan* scriptManager) {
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

const char* cParamCache::RetrieveSingle(int obj, std::string_view name) {
    const tParamMap* own = OwnMap(obj);
    if (own == nullptr) return nullptr;
    const tParamMap::sEntry* entry = own->Find(name);
    return entry != nullptr ? entry->value : nullptr;
}

const char* cParamCache::Retrieve(int obj, std::string_view name) {
    if (const tParamMap* own = OwnMap(obj)) {
        // Found here, value or hiding mark, it decides this branch.
        if (const tParamMap::sEntry* entry = own->Find(name)) return entry->value;
    }
    return RetrieveInherited(obj, name);
}

namespace {

// Room for one more open query, growing geometrically (reserve alone would
// grow by one and copy the whole stack each time).
void RoomForOneMore(std::vector<cParamCache::sOpenQuery>& open) {
    if (open.size() < open.capacity()) return;
    open.reserve(open.capacity() < 16 ? 16 : open.capacity() * 2);
}

}  // namespace

const char* cParamCache::RetrieveInherited(int obj, std::string_view name) {
    sWalkScratch ownScratch;
    sWalkScratch& walk = m_walking ? ownScratch : m_walk;
    // Empties the storage on every way out, releasing the open queries
    // innermost first, as returning from nested look-ups would.
    struct cEmptyOnExit {
        sWalkScratch& walk;
        bool& walking;
        bool wasWalking;
        ~cEmptyOnExit() {
            while (!walk.open.empty()) walk.open.pop_back();
            walk.seen.Clear();
            walking = wasWalking;
        }
    } emptyOnExit{walk, m_walking, m_walking};
    m_walking = true;

    // The asked object counts as met: a host whose inheritance loops back
    // to it ends the walk instead of running for ever.
    walk.seen.Insert(obj);
    RoomForOneMore(walk.open);
    cComRef<IObjectQuery> first(m_pTraitMan->Query(obj, kTraitQueryAncestors));
    if (!first) return nullptr;
    walk.open.push_back(sOpenQuery{std::move(first), false});

    while (!walk.open.empty()) {
        sOpenQuery& top = walk.open.back();
        if (top.advance) {
            top.query->Next();
            top.advance = false;
        }
        if (top.query->Done()) {
            walk.open.pop_back();
            continue;
        }
        const int ancestor = top.query->Object();
        top.advance = true;
        // Met before: its branch gave nothing then and would give nothing now.
        if (!walk.seen.Insert(ancestor)) continue;
        if (const tParamMap* own = OwnMap(ancestor)) {
            if (const tParamMap::sEntry* entry = own->Find(name)) {
                if (entry->value != nullptr) return entry->value;
                continue;  // a hiding mark ends this branch only
            }
        }
        // Room first, so that a query once obtained is never dropped unheld.
        RoomForOneMore(walk.open);
        cComRef<IObjectQuery> ancestors(m_pTraitMan->Query(ancestor, kTraitQueryAncestors));
        if (ancestors) walk.open.push_back(sOpenQuery{std::move(ancestors), false});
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
