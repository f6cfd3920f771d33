/*
 * Turns design-note parameter text into strings, numbers, objects and times. The typed readers and
 * ParamExists share Lookup, which logs the read and then queries the cache; null from it selects
 * the caller's default. ParamExistsDirect queries the cache itself, so it logs nothing and ignores
 * inheritance.
 */
#include "lib/notes/param_accessors.h"

#include "lib/text/number_read.h"
#include "lib/objects/object_names.h"
#include "lib/notes/param_cache.h"
#include "lib/notes/param_cache_global.h"
#include "lib/notes/param_read_log.h"
#include "lib/notes/quest_values.h"
#include "lib/text/text_convert.h"

namespace {

// The value of the parameter, or null (no cache, no name, absent, hidden).
// `reader`: the reader asking, for the read log.
const char* Lookup(int obj, const char* name, const char* reader) {
    // Logged before the checks below, so a read with no cache or a null name is reported too.
    param_read_log::NoteRead(obj, name, param_read_log::ReaderFor(reader));
    if (g_pParamCache == nullptr || name == nullptr) return nullptr;
    return g_pParamCache->Retrieve(obj, name);
}

}  // namespace

const char* ParamGetString(int obj, const char* name, const char* defaultValue) {
    const char* value = Lookup(obj, name, "text");
    // Points into the cache, whose entry is erased when the object's note changes.
    return value != nullptr ? value : defaultValue;
}

int ParamGetInt(int obj, const char* name, int defaultValue) {
    const char* value = Lookup(obj, name, "integer");
    if (value == nullptr) return defaultValue;
    if (*value == '\0') return 0;
    // With default 5, "$Gold" gives 5 while Gold is undefined.
    if (*value == '$') return QuestValueNamedByNote(value + 1, defaultValue);
    // Base 0: "0x10" gives 16, "010" gives 8.
    return ReadInt32(value, 0);
}

float ParamGetFloat(int obj, const char* name, float defaultValue) {
    const char* value = Lookup(obj, name, "float");
    return value != nullptr ? ReadFloat(value) : defaultValue;
}

int ParamGetObject(int obj, const char* name, int defaultValue) {
    const char* value = Lookup(obj, name, "object");
    // A present value naming no object gives 0, not the default.
    return value != nullptr ? StrToObject(value) : defaultValue;
}

int ParamGetTime(int obj, const char* name, int defaultValue) {
    const char* value = Lookup(obj, name, "time");
    if (value == nullptr) return defaultValue;
    if (*value == '\0') return 0;
    if (*value == '$') return QuestValueNamedByNote(value + 1, defaultValue);
    return strtotime(value);
}

bool ParamExists(int obj, const char* name) { return Lookup(obj, name, "exists") != nullptr; }

bool ParamExistsDirect(int obj, const char* name) {
    if (g_pParamCache == nullptr || name == nullptr) return false;
    return g_pParamCache->RetrieveSingle(obj, name) != nullptr;
}
