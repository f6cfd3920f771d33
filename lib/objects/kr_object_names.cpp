/*
 * Resolves a script's object text in a fixed order: the bracketed words, then a host lookup by
 * name or relative to own, then a number.
 */
#include "lib/objects/kr_object_names.h"

#include <cassert>

#include "host/service_access.h"
#include "host/services/object_srv.h"
#include "host/engine_text.h"
#include "lib/objects/object_names.h"

int KRStrToObject(const char* text, int source, int own) {
    if (text == nullptr || *text == '\0') return 0;
    // Both bracketed words are settled before the service is fetched, so they work even when the
    // host has none.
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
    return ExistingObjectNumbered(*objects.get(), text);
}

int KRStrToObject(const char* text, const sScrMsg* msg) {
    assert(msg != nullptr);
    return KRStrToObject(text, msg->sender, msg->recipient);
}
