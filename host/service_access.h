// How the module reaches host services and managers.
//
// Each returns a held reference (released by its cComRef) or throws
// no_interface naming the interface. Nothing is held when they throw.
// REQUIRES: g_pScriptManager is set (the entry point accepted the host).
#ifndef BRACKLE_HOST_SERVICE_ACCESS_H
#define BRACKLE_HOST_SERVICE_ACCESS_H

#include <cassert>

#include "host/com_ref.h"
#include "host/exceptions.h"
#include "host/host_globals.h"
#include "host/script_man.h"

// Looks up the script service T. A host without T answers with its null
// service (which answers a query for IID_INullScriptService); then both
// references are released and no_interface(T::kName) is thrown.
template <class T>
cComRef<T> GetScriptService() {
    assert(g_pScriptManager != nullptr);
    cComRef<IUnknown> service(g_pScriptManager->GetService(T::kIid));
    if (!service) throw no_interface(T::kName);
    void* nullView = nullptr;
    const tResult answer = service->QueryInterface(IID_INullScriptService, &nullView);
    if (answer != kE_NOINTERFACE) {
        cComRef<IUnknown> nullRef(static_cast<IUnknown*>(nullView));
        throw no_interface(T::kName);
    }
    return cComRef<T>(static_cast<T*>(service.Detach()));
}

// Looks up the script service T without the null-service test and without
// throwing: an empty holder when the host yields nothing.
// REQUIRES: the host's null service can take T's operations (the host
// hands it out in place of a missing service).
template <class T>
cComRef<T> GetScriptServiceUnchecked() {
    // The host types every lookup result as IUnknown; the object behind it
    // serves the interface asked for.
    assert(g_pScriptManager != nullptr);
    return cComRef<T>(reinterpret_cast<T*>(g_pScriptManager->GetService(T::kIid)));
}

// Asks `source` (by default the script manager) for the manager T; any
// failure throws no_interface(T::kName). REQUIRES: source not null.
template <class T>
cComRef<T> QueryManager(IUnknown* source = g_pScriptManager) {
    assert(source != nullptr);
    void* view = nullptr;
    const tResult answer = source->QueryInterface(*T::kIid, &view);
    if (answer != kS_OK || view == nullptr) throw no_interface(T::kName);
    return cComRef<T>(static_cast<T*>(static_cast<IUnknown*>(view)));
}

#endif
