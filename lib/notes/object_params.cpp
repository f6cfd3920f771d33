#include "lib/notes/object_params.h"

#include <string>

#include "host/multi_parm.h"
#include "host/service_access.h"
#include "host/services/property_srv.h"
#include "lib/notes/detail/host_text.h"
#include "lib/notes/note_build.h"
#include "lib/notes/detail/note_format.h"
#include "lib/notes/note_search.h"

namespace {

constexpr const char* kDesignNote = "DesignNote";

// obj's note, host-allocated and the caller's; null when obj has none, and
// also when obj has one that the host could not hand over (its get failed,
// for one when the host allocator is out of memory): then *unreadable is set.
char* ReadOwnedNote(int obj, bool* unreadable) {
    *unreadable = false;
    cComRef<IPropertySrv> properties = GetScriptService<IPropertySrv>();
    if (!properties->Possessed(obj, kDesignNote)) return nullptr;
    cMultiParm record;
    properties->Get(record, obj, kDesignNote, nullptr);
    // Only a text is a note; anything else the host answered is given back.
    if (record.type != kMT_String || record.psz == nullptr) {
        *unreadable = true;
        return nullptr;
    }
    char* text = record.psz;
    record.type = kMT_Undef;  // cleared without releasing: the text is the caller's now
    return text;
}

// obj's note as an owned host text (empty holder when obj has none).
cHostText ReadNote(int obj) { return cHostText(GetObjectParams(obj)); }

// Writes the note (when there is one) and returns the host's result; 1 when
// there is nothing to write.
int WriteNote(int obj, const cHostText& note) { return note ? SetObjectParams(obj, note.get()) : 1; }

// Reads one parameter of obj's note with `read`, or gives `absent`.
template <class Result, class Reader>
Result ReadParam(int obj, const char* name, Result absent, Reader read) {
    cHostText note = ReadNote(obj);
    return note ? read(note.get(), name) : absent;
}

// Sets one parameter: `setParam` rewrites an existing note, `formatAlone`
// makes the note of an object that has none.
template <class Rewrite, class FormatAlone>
int UpdateNote(int obj, Rewrite setParam, FormatAlone formatAlone) {
    bool unreadable = false;
    cHostText note(ReadOwnedNote(obj, &unreadable));
    // A note that exists but could not be read must not be replaced by the
    // single new entry: that would lose every other parameter.
    if (unreadable) return 1;
    cHostText updated(note ? setParam(note.get()) : formatAlone());
    note.Reset();
    return WriteNote(obj, updated);
}

}  // namespace

char* GetObjectParams(int obj) {
    bool unreadable = false;
    return ReadOwnedNote(obj, &unreadable);
}

int SetObjectParams(int obj, const char* text) {
    cComRef<IPropertySrv> properties = GetScriptService<IPropertySrv>();
    sMultiParm record;
    record.psz = const_cast<char*>(text);  // lent to the host for the call, never freed here
    record.type = kMT_String;
    properties->Add(obj, kDesignNote);
    return properties->Set(obj, kDesignNote, record);
}

char* GetObjectParamString(int obj, const char* name) { return ReadParam<char*>(obj, name, nullptr, GetParamString); }
int GetObjectParamInt(int obj, const char* name) { return ReadParam(obj, name, 0, GetParamInt); }
float GetObjectParamFloat(int obj, const char* name) { return ReadParam(obj, name, 0.0f, GetParamFloat); }
int GetObjectParamObject(int obj, const char* name) { return ReadParam(obj, name, 0, GetParamObject); }
int GetObjectParamTime(int obj, const char* name) { return ReadParam(obj, name, 0, GetParamTime); }

int SetObjectParamString(int obj, const char* name, const char* value) {
    if (name == nullptr || value == nullptr) return 1;
    return UpdateNote(
        obj, [&](char* note) { return SetParamString(note, name, value); },
        [&] { return NoteFormatHost("%s=\"%s\"", name, value); });
}

int SetObjectParamInt(int obj, const char* name, int value) {
    if (name == nullptr) return 1;
    return UpdateNote(
        obj, [&](char* note) { return SetParamInt(note, name, value); },
        [&] { return NoteFormatHost("%s=%d", name, value); });
}

int SetObjectParamFloat(int obj, const char* name, float value) {
    if (name == nullptr) return 1;
    const double widened = value;
    return UpdateNote(
        obj, [&](char* note) { return SetParamFloat(note, name, value); },
        [&] { return NoteFormatHost("%s=%0.2f", name, widened); });
}

int RemoveObjectParam(int obj, const char* name) {
    if (name == nullptr) return 0;
    cHostText note = ReadNote(obj);
    if (!note) return 0;
    const std::string rewritten = RewriteNoteWithout(note.get(), name);
    SetObjectParams(obj, rewritten.c_str());
    return 0;
}
