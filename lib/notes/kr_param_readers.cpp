#include "lib/notes/kr_param_readers.h"

#include "host/multi_parm.h"
#include "lib/notes/param_accessors.h"
#include "lib/notes/quest_values.h"
#include "lib/text/text_convert.h"

namespace {

// Stands for "absent" in ParamGetString: no value of the cache has this address.
const char kAbsent[] = "";

}  // namespace

bool KRParamGetBool(int obj, const char* name, bool defaultValue) {
    const char* value = ParamGetString(obj, name, kAbsent);
    if (value == kAbsent) return defaultValue;
    if (*value == '$') return QuestValueOr(value + 1, defaultValue ? 1 : 0) != 0;
    return TextReadsTrue(value);
}

uint32_t KRParamGetColor(int obj, const char* name, uint32_t defaultValue) {
    const char* value = ParamGetString(obj, name, kAbsent);
    if (value == kAbsent) return defaultValue;
    if (*value == '$') return static_cast<uint32_t>(QuestValueOr(value + 1, static_cast<int>(defaultValue)));
    return strtocolor(value);
}
