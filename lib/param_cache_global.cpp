#include "lib/param_cache_global.h"

// Placeholder lifetime until the cache itself exists.
cParamCache* g_pParamCache = nullptr;

void InitParamCache() {}

void ReleaseParamCache() noexcept {}
