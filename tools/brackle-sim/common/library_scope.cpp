#include "tools/brackle-sim/common/library_scope.h"

#include <cassert>
#include <exception>
#include <utility>

#include "lib/notes/param_cache_global.h"
#include "sim/host.h"

namespace brackle_sim {

LibraryScope::LibraryScope(sim::SimHost& host)
    : m_savedScriptManager(std::exchange(g_pScriptManager, host.ScriptManager())),
      m_savedMalloc(std::exchange(g_pMalloc, host.Malloc())),
      m_savedMonitor(std::exchange(g_pfnMPrintf, &sim::SimHost::MonitorPrintf)),
      // Taken out of the global before InitParamCache, which would destroy it.
      m_savedCache(std::exchange(g_pParamCache, nullptr)) {
    try {
        InitParamCache();
        m_cache = g_pParamCache;
    } catch (const std::exception& failure) {
        m_cacheFailure = failure.what();
    }
}

LibraryScope::~LibraryScope() {
    // Nested scopes end in the reverse order of their start: the globals
    // are this scope's still.
    assert(g_pParamCache == m_cache);
    ReleaseParamCache();  // while the globals still point at this scope's host
    g_pParamCache = m_savedCache;
    g_pfnMPrintf = m_savedMonitor;
    g_pMalloc = m_savedMalloc;
    g_pScriptManager = m_savedScriptManager;
}

}  // namespace brackle_sim
