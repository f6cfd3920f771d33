/*
 * Resolves texts to object ids in a fixed order: reserved words where offered, then the host's
 * name lookup, then a leading number. A name therefore wins over a number: if an object is named
 * "12", that text gives its id, not 12. Id 0 means not found throughout.
 */
#include "lib/objects/object_names.h"

#include <cassert>

#include "host/engine_text.h"
#include "host/service_access.h"
#include "host/services/object_srv.h"
#include "lib/text/number_read.h"

namespace {

// The fallback of the name lookups: the number `text` starts with (as
// StrToObject reads it) when `objects` reports that object as existing,
// else 0. REQUIRES: text not null.
int ExistingObjectNumbered(IObjectSrv& objects, const char* text) {
    assert(text != nullptr);
    // "12abc" reads as 12; a text with no leading number reads as 0, which is returned whatever
    // the host answers.
    const int number = ReadInt32(text, 10);
    true_bool exists;
    return objects.Exists(exists, number).value != 0 ? number : 0;
}

}  // namespace

int StrToObject(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    cComRef<IObjectSrv> objects = GetScriptService<IObjectSrv>();
    int named = 0;
    if (const int found = objects->Named(named, text)) return found;
    return ExistingObjectNumbered(*objects.get(), text);
}

int KRStrToObject(const char* text, int source, int own) {
    if (text == nullptr || *text == '\0') return 0;
    if (EqualNoCase(text, "[me]")) return own;
    if (EqualNoCase(text, "[source]")) return source;
    cComRef<IObjectSrv> objects = GetScriptService<IObjectSrv>();
    int found = 0;
    if (text[0] == '^') {
        objects->RelativeNamed(found, own, text + 1);
    } else {
        objects->Named(found, text);
    }
    if (found != 0) return found;
    // For a failed "^12" this gives 0, since number reading stops at the caret.
    return ExistingObjectNumbered(*objects.get(), text);
}

int KRStrToObject(const char* text, const sScrMsg* msg) {
    assert(msg != nullptr);
    return KRStrToObject(text, msg->sender, msg->recipient);
}
