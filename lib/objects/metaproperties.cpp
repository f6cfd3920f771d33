/*
 * Adds or removes a metaproperty only after asking the host whether the object has it. The
 * overloads taking a name first resolve it to an id, then share the same two helpers with the
 * overloads taking an id. One service reference, held by the public function, serves all the host
 * calls of an operation.
 */
#include "lib/objects/metaproperties.h"

#include "host/service_access.h"
#include "host/services/object_srv.h"

namespace {

bool Has(IObjectSrv& objects, int obj, int metaProp) {
    true_bool has;
    return objects.HasMetaProperty(has, obj, metaProp).value != 0;
}

int AddIfMissing(IObjectSrv& objects, int metaProp, int obj) {
    // A repeated add stops here with 0 and never reaches the host's add.
    return Has(objects, obj, metaProp) ? 0 : objects.AddMetaProperty(obj, metaProp);
}

int RemoveIfPresent(IObjectSrv& objects, int metaProp, int obj) {
    return Has(objects, obj, metaProp) ? objects.RemoveMetaProperty(obj, metaProp) : 0;
}

int Named(IObjectSrv& objects, const char* name) {
    int found = 0;
    return objects.Named(found, name);
}

}  // namespace

int AddSingleMetaProperty(const char* metaPropName, int obj) {
    cComRef<IObjectSrv> objects = GetScriptService<IObjectSrv>();
    const int metaProp = Named(*objects.get(), metaPropName);
    // Id 0 means the name matched nothing, so the host is not asked about metaproperties at all.
    return metaProp != 0 ? AddIfMissing(*objects.get(), metaProp, obj) : 0;
}

int AddSingleMetaProperty(int metaProp, int obj) {
    cComRef<IObjectSrv> objects = GetScriptService<IObjectSrv>();
    return AddIfMissing(*objects.get(), metaProp, obj);
}

int RemoveSingleMetaProperty(const char* metaPropName, int obj) {
    cComRef<IObjectSrv> objects = GetScriptService<IObjectSrv>();
    const int metaProp = Named(*objects.get(), metaPropName);
    return metaProp != 0 ? RemoveIfPresent(*objects.get(), metaProp, obj) : 0;
}

int RemoveSingleMetaProperty(int metaProp, int obj) {
    cComRef<IObjectSrv> objects = GetScriptService<IObjectSrv>();
    return RemoveIfPresent(*objects.get(), metaProp, obj);
}
