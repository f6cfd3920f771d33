#include "lib/notes/param_cache_global.h"

#include <memory>
#include <utility>

#include "host/host_globals.h"
#include "lib/notes/param_cache.h"

// A plain pointer, not a static owner: at library unload the host may be
// gone, so no static destructor may reach it through a leftover cache.
cParamCache* g_pParamCache = nullptr;

void InitParamCache() {
    ReleaseParamCache();
    auto fresh = std::make_unique<cParamCache>(g_pScriptManager);
    g_pParamCache = fresh.release();
}

void ReleaseParamCache() noexcept { std::unique_ptr<cParamCache> doomed(std::exchange(g_pParamCache, nullptr)); }
