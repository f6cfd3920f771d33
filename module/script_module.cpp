#include "module/script_module.h"

#include <exception>

#include "lib/notes/param_cache_global.h"

cScriptModule g_ScriptModule;

tResult BRK_CALL cScriptModule::QueryInterface(const GUID& iid, void** out) {
    if (iid != IID_IUnknown && iid != IID_IScriptModule) return kE_NOINTERFACE;
    *out = static_cast<IScriptModule*>(this);
    try {
        AddRef();
    } catch (...) {
        // Nothing may cross into the host; the caller learns of the failed
        // cache from the status alone.
        return kE_FAIL;
    }
    return kS_OK;
}

tRefCount BRK_CALL cScriptModule::AddRef() {
    if (m_refCount == 0) InitParamCache();
    return static_cast<tRefCount>(m_refCount++);
}

tRefCount BRK_CALL cScriptModule::Release() {
    if (m_refCount == 0) return 0;
    if (--m_refCount == 0) ReleaseParamCache();
    return static_cast<tRefCount>(m_refCount);
}

const sScrClassEntry* BRK_CALL cScriptModule::GetFirstClass(tScrIter*) {
    m_iterIndex = 0;
    return GetScript(0);
}

const sScrClassEntry* BRK_CALL cScriptModule::GetNextClass(tScrIter*) {
    // Saturate: a host that keeps asking past the end must not overflow.
    if (m_iterIndex < static_cast<int32_t>(sm_ScriptsArraySize)) ++m_iterIndex;
    return GetScript(static_cast<uint32_t>(m_iterIndex));
}

void BRK_CALL cScriptModule::EndClassIter(tScrIter*) {}

const sScrClassEntry* cScriptModule::GetScript(uint32_t index) {
    return index < sm_ScriptsArraySize ? &sm_ScriptsArray[index] : nullptr;
}
