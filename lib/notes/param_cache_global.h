// The module's single parameter cache and its lifetime, tied to the module
// object's reference count: the first reference creates it, the last
// release destroys it.
#ifndef BRACKLE_LIB_NOTES_PARAM_CACHE_GLOBAL_H
#define BRACKLE_LIB_NOTES_PARAM_CACHE_GLOBAL_H

class cParamCache;

// The cache, or null before the first InitParamCache, after
// ReleaseParamCache and after an InitParamCache that failed.
extern cParamCache* g_pParamCache;

// Replaces any existing cache with a new one built on g_pScriptManager.
// A construction failure passes to the caller; g_pParamCache is null then.
void InitParamCache();

// Destroys the cache, if any, and sets g_pParamCache to null.
void ReleaseParamCache() noexcept;

#endif
