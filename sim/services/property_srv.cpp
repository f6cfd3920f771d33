/*
 * Reads and writes the property values held by the world's objects, converting between the stored
 * PropertyValue and the caller's sMultiParm. Get and Possessed share VisibleValue, which follows
 * inheritance, whereas Set and Add touch only the object's own map. Both writers keep one order:
 * store the value, record it on the timeline, then tell the listeners. A listener therefore finds
 * the new value already in the world.
 */
#include "sim/services/property_srv.h"

#include <cstring>

#include "host/engine_text.h"
#include "sim/object_model.h"
#include "sim/managers/property_manager.h"

namespace sim {

namespace {

// The value obj shows for `prop`: its own, else the first along its inheritance.
const PropertyValue* VisibleValue(const World& world, int obj, const char* prop) {
    if (prop == nullptr) return nullptr;
    // Nearest holder wins, whatever its type: an object's own undefined value still hides a
    // defined one on an ancestor.
    for (int each : SelfAndAllAncestors(world, obj)) {
        const WorldObject* object = world.Find(each);
        if (object == nullptr) continue;
        auto found = object->properties.find(prop);
        if (found != object->properties.end()) return &found->second;
    }
    return nullptr;
}

bool IsDesignNote(const char* prop) { return EqualNoCase(prop, kDesignNoteProperty); }

// A stored value as the timeline describes data (DescribeData).
std::string DescribeValue(const PropertyValue& value) {
    sMultiParm view{};
    view.type = value.type;
    switch (value.type) {
        case kMT_Int:
        case kMT_Bool:
            view.i = value.intValue;
            break;
        case kMT_Float:
            view.f = value.floatValue;
            break;
        case kMT_String:
            // The view borrows the stored text, and in the vector case the stored vector, without
            // copying; it must not outlive `value`, and the casts are there only because the
            // record's pointers are not const.
            view.psz = const_cast<char*>(value.text.c_str());
            break;
        case kMT_Vector:
            view.pVector = const_cast<mxs_vector*>(&value.vector);
            break;
        default:
            break;
    }
    return DescribeData(view);
}

// Records a write the module made to obj's own `prop` (see the header).
void RecordWrite(SimHost& host, const char* kind, int obj, const char* prop, std::string now, std::string before) {
    TimelineEvent event;
    event.kind = kind;
    event.object = obj;
    event.text = prop;
    event.args = {std::move(now), std::move(before)};
    host.timeline.Add(std::move(event));
}

void TellDesignNoteListeners(SimHost& host, const char* prop, int obj) {
    if (!IsDesignNote(prop)) return;
    // Without a property manager on the host nobody is told, and the write stands all the same.
    if (auto* manager = host.Manager<SimPropertyManager>()) manager->DesignNote().Fire(kPropEventChanged, obj);
}

}  // namespace

tResult BRK_CALL SimPropertySrv::Get(sMultiParm& out, int obj, const char* prop, const char*) {
    if (CalledAfterRelease("Get") || GivenFreedText("Get", {prop})) return kE_FAIL;
    // The type stays undefined until the payload is complete, so a failed allocation below never
    // leaves a record that claims to hold a text or vector.
    out.type = kMT_Undef;
    out.i = 0;
    if (Host().world.Find(obj) == nullptr) return kE_FAIL;
    const PropertyValue* value = VisibleValue(Host().world, obj, prop);
    if (value == nullptr) return kS_FALSE;
    Ledger::OperationScope operation(Host().ledger, "IPropertySrv", "Get");
    switch (value->type) {
        case kMT_Int:
        case kMT_Bool:
            out.i = value->intValue;
            break;
        case kMT_Float:
            out.f = value->floatValue;
            break;
        case kMT_String:
            out.psz = Host().AllocText(value->text);
            if (out.psz == nullptr) return kE_FAIL;
            break;
        case kMT_Vector:
            // Text and vector results are fresh copies from the host's allocator, so the caller's
            // record does not point into the world's storage.
            out.pVector = static_cast<mxs_vector*>(Host().Malloc()->Alloc(sizeof(mxs_vector)));
            if (out.pVector == nullptr) return kE_FAIL;
            *out.pVector = value->vector;
            break;
        default:
            // A property that exists but is undefined answers kS_OK with an undefined record;
            // kS_FALSE is kept for a property found nowhere.
            return kS_OK;
    }
    out.type = value->type;
    return kS_OK;
}

tResult BRK_CALL SimPropertySrv::Set(int obj, const char* prop, const sMultiParm& value) {
    if (CalledAfterRelease("Set") || GivenFreedText("Set", {prop, TextOf(value)})) return kE_FAIL;
    WorldObject* object = Host().world.Find(obj);
    if (object == nullptr || prop == nullptr) return kE_FAIL;
    PropertyValue stored;
    stored.type = value.type;
    switch (value.type) {
        case kMT_Int:
        case kMT_Bool:
            stored.intValue = value.i;
            break;
        case kMT_Float:
            stored.floatValue = value.f;
            break;
        case kMT_String:
            stored.text = value.psz != nullptr ? value.psz : "";
            break;
        case kMT_Vector:
            // A null vector pointer leaves the vector as PropertyValue initialises it, and the
            // value is still stored as a vector.
            if (value.pVector != nullptr) stored.vector = *value.pVector;
            break;
        default:
            // A type not handled above is stored as undefined, so the property exists afterwards
            // but carries no payload.
            stored.type = kMT_Undef;
            break;
    }
    auto own = object->properties.find(prop);
    // The old value must be described before the assignment below, which overwrites the very entry
    // `own` points to. Changing 3 to 5 the other way round would record 5 as both new and old.
    std::string before = own != object->properties.end() ? DescribeValue(own->second) : std::string();
    object->properties[prop] = stored;
    RecordWrite(Host(), "property-set", obj, prop, DescribeValue(stored), std::move(before));
    TellDesignNoteListeners(Host(), prop, obj);
    return kS_OK;
}

tResult BRK_CALL SimPropertySrv::Add(int obj, const char* prop) {
    if (CalledAfterRelease("Add") || GivenFreedText("Add", {prop})) return kE_FAIL;
    WorldObject* object = Host().world.Find(obj);
    if (object == nullptr || prop == nullptr) return kE_FAIL;
    // Only an own value counts here. If an ancestor holds 7 and obj has none, Add creates an own
    // value, and Get on obj then stops answering 7.
    if (object->properties.count(prop) != 0) return kS_OK;
    PropertyValue fresh;
    if (IsDesignNote(prop)) fresh.type = kMT_String;
    object->properties[prop] = fresh;
    RecordWrite(Host(), "property-added", obj, prop, DescribeValue(fresh), std::string());
    TellDesignNoteListeners(Host(), prop, obj);
    return kS_OK;
}

int BRK_CALL SimPropertySrv::Possessed(int obj, const char* prop) {
    if (CalledAfterRelease("Possessed") || GivenFreedText("Possessed", {prop})) return 0;
    // Existence is what counts, not content: this answers 1 right after Add, even for an undefined
    // value.
    return VisibleValue(Host().world, obj, prop) != nullptr ? 1 : 0;
}

void InstallPropertySrv(SimHost& host) { host.InstallService<SimPropertySrv>(IID_IPropertyScriptService); }

}  // namespace sim
