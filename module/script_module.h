// cScriptModule: the module object the host holds while it uses the module.
//
// One static instance, g_ScriptModule, lives from library load to unload and
// is never deleted through Release. Its reference count also bounds the
// parameter cache's life: the first reference creates the cache, the last
// release destroys it. The class walk's position lives in the object, so
// there is one walk at a time. Host thread only; no locks.
#ifndef BRACKLE_MODULE_SCRIPT_MODULE_H
#define BRACKLE_MODULE_SCRIPT_MODULE_H

#include <cstdint>

#include "host/script_ifaces.h"

class cScriptModule : public IScriptModule {
public:
    cScriptModule() = default;
    virtual ~cScriptModule() = default;
    cScriptModule(const cScriptModule&) = delete;
    cScriptModule& operator=(const cScriptModule&) = delete;

    // S_OK for IID_IUnknown and IID_IScriptModule (the place gets this
    // object and a reference); E_FAIL when that reference could not create
    // the parameter cache (the place still gets this object); E_NOINTERFACE
    // for any other id, leaving the place untouched. Never throws.
    tResult BRK_CALL QueryInterface(const GUID& iid, void** out) override;
    // Returns the count before the call. From 0, first creates the parameter
    // cache; if that throws, the count stays 0 and the exception passes on.
    tRefCount BRK_CALL AddRef() override;
    // Returns the count after the call; at 0 does nothing. Reaching 0
    // destroys the parameter cache.
    tRefCount BRK_CALL Release() override;
    const char* BRK_CALL GetName() override { return m_name; }
    const sScrClassEntry* BRK_CALL GetFirstClass(tScrIter* iter) override;
    const sScrClassEntry* BRK_CALL GetNextClass(tScrIter* iter) override;
    void BRK_CALL EndClassIter(tScrIter* iter) override;

    // The class-table row at `index`, or null when it is not below the count.
    static const sScrClassEntry* GetScript(uint32_t index);

    // Remembers the host's name pointer (not copied).
    void SetName(const char* name) { m_name = name; }
    int32_t RefCount() const { return m_refCount; }

    static const sScrClassEntry* const sm_ScriptsArray;
    static const uint32_t sm_ScriptsArraySize;

private:
    int32_t m_refCount = 0;
    const char* m_name = nullptr;
    int32_t m_iterIndex = 0;
};

extern cScriptModule g_ScriptModule;

#endif
