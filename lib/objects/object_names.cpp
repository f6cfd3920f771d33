#include "lib/objects/object_names.h"

#include <cassert>

#include "host/service_access.h"
#include "host/services/object_srv.h"
#include "lib/text/detail/number_read.h"

int ExistingObjectNumbered(IObjectSrv& objects, const char* text) {
    assert(text != nullptr);
    const int number = ReadInt32(text, 10);
    true_bool exists;
    return objects.Exists(exists, number).value != 0 ? number : 0;
}

int StrToObject(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    cComRef<IObjectSrv> objects = GetScriptService<IObjectSrv>();
    int named = 0;
    if (const int found = objects->Named(named, text)) return found;
    return ExistingObjectNumbered(*objects.get(), text);
}
