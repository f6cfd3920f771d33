/*
 * Answers questions about the world's objects and edits their metaproperty lists. Every call looks
 * its objects up afresh by id in the host's world, so nothing about them is cached here. Direct
 * membership is read from an object's own list, while the inheritance and relative-name queries go
 * through the shared object-model helpers. The service's own state is a few records of the calls
 * it was given.
 */
#include "sim/services/object_srv.h"

#include <algorithm>

#include "host/engine_text.h"
#include "sim/object_model.h"

namespace sim {

true_bool& BRK_CALL SimObjectSrv::Exists(true_bool& result, int obj) {
    if (CalledAfterRelease("Exists")) {
        result.value = 0;
        return result;
    }
    result.value = Host().world.Find(obj) != nullptr ? 1 : 0;
    return result;
}

int& BRK_CALL SimObjectSrv::Named(int& result, const char* name) {
    if (CalledAfterRelease("Named") || GivenFreedText("Named", {name})) {
        result = 0;
        return result;
    }
    result = name != nullptr ? FindNamed(Host().world, name) : 0;
    return result;
}

tResult BRK_CALL SimObjectSrv::AddMetaProperty(int obj, int metaProp) {
    if (CalledAfterRelease("AddMetaProperty")) return kE_FAIL;
    // Counted before the checks, so an attempt that ends in kE_FAIL or kS_FALSE counts too.
    ++addCalls;
    World& world = Host().world;
    WorldObject* object = world.Find(obj);
    if (object == nullptr || world.Find(metaProp) == nullptr) return kE_FAIL;
    auto& list = object->metaProperties;
    // Keeps each metaproperty at most once in the list. This comes before the cycle test, so a
    // repeated add answers kS_FALSE, not kE_FAIL.
    if (std::find(list.begin(), list.end(), metaProp) != list.end()) return kS_FALSE;
    if (WouldCreateCycle(world, obj, metaProp)) return kE_FAIL;
    list.push_back(metaProp);
    return kS_OK;
}

tResult BRK_CALL SimObjectSrv::RemoveMetaProperty(int obj, int metaProp) {
    if (CalledAfterRelease("RemoveMetaProperty")) return kE_FAIL;
    ++removeCalls;
    WorldObject* object = Host().world.Find(obj);
    // Only obj is looked up in the world; metaProp is just searched for in the list, and an id not
    // found there answers kS_FALSE.
    if (object == nullptr) return kE_FAIL;
    auto& list = object->metaProperties;
    auto found = std::find(list.begin(), list.end(), metaProp);
    if (found == list.end()) return kS_FALSE;
    list.erase(found);
    return kS_OK;
}

true_bool& BRK_CALL SimObjectSrv::HasMetaProperty(true_bool& result, int obj, int metaProp) {
    if (CalledAfterRelease("HasMetaProperty")) {
        result.value = 0;
        return result;
    }
    const WorldObject* object = Host().world.Find(obj);
    result.value = 0;
    if (object != nullptr) {
        const auto& list = object->metaProperties;
        result.value = std::find(list.begin(), list.end(), metaProp) != list.end() ? 1 : 0;
    }
    return result;
}

true_bool& BRK_CALL SimObjectSrv::InheritsFrom(true_bool& result, int obj, int archetype) {
    if (CalledAfterRelease("InheritsFrom")) {
        result.value = 0;
        return result;
    }
    // The existence test comes first, so an id with no object answers 0 even when obj and
    // archetype are the same number.
    result.value = Host().world.Find(obj) != nullptr && sim::InheritsFrom(Host().world, obj, archetype) ? 1 : 0;
    return result;
}

int& BRK_CALL SimObjectSrv::RelativeNamed(int& result, int refObj, const char* name) {
    if (CalledAfterRelease("RelativeNamed") || GivenFreedText("RelativeNamed", {name})) {
        result = 0;
        return result;
    }
    // Kept before the empty-name return, so a lookup with a null name still shows here, as "".
    lastRelativeRef = refObj;
    lastRelativeName = name != nullptr ? name : "";
    result = 0;
    if (name == nullptr || *name == '\0') return result;
    // The order of the walk decides between equal names: the reference object wins over its
    // ancestors, and the search stops at the first match.
    for (int each : SelfAndAllAncestors(Host().world, refObj)) {
        const WorldObject* object = Host().world.Find(each);
        if (object != nullptr && EqualNoCase(object->name, name)) {
            result = each;
            break;
        }
    }
    return result;
}

void InstallObjectSrv(SimHost& host) { host.InstallService<SimObjectSrv>(IID_IObjectScriptService); }

}  // namespace sim
