/*
 * Asks the object service for a name, copies it into a std::string and frees the host's text in a
 * destructor, so a copy that throws does not leak it.
 */
#include "lib/kr_object_name.h"

#include "host/com_ref.h"
#include "host/scr_str.h"
#include "host/service_access.h"
#include "host/services/object_srv.h"

namespace {

// Gives a host-allocated text back on every path out.
struct cFreedOnExit {
    cScrStr text;
    cFreedOnExit() = default;
    cFreedOnExit(const cFreedOnExit&) = delete;
    cFreedOnExit& operator=(const cFreedOnExit&) = delete;
    ~cFreedOnExit() { text.Free(); }
};

}  // namespace

std::string KRObjectName(int obj) {
    if (obj == 0) return std::string();
    cComRef<IObjectSrv> objects = GetScriptService<IObjectSrv>();
    cFreedOnExit name;
    objects->GetName(name.text, obj);
    // The returned string is built before `name` is destroyed, so the text is still there to copy.
    return std::string(static_cast<const char*>(name.text));
}
