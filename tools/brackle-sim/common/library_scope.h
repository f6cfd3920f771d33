// LibraryScope: lends the module's library, linked into brackle-sim, to a
// simulated host for the length of a scope, so that the tool can ask the
// library's own readers what a script would read.
//
// The library reaches its host only through the module's globals (script
// manager, allocator, monitor function) and its single parameter cache.
// The scope points the globals at `host`, builds a fresh cache on it, and on
// every way out destroys that cache and puts back exactly what it found, so
// no global is left pointing at a host that is gone. Scopes may nest; the
// host must outlive the scope.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_LIBRARY_SCOPE_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_LIBRARY_SCOPE_H

#include <string>

#include "host/host_globals.h"

class cParamCache;

namespace sim {
class SimHost;
}

namespace brackle_sim {

class LibraryScope {
public:
    // Sets the globals to `host`'s and builds the parameter cache. A cache
    // that cannot be built (the host lacks a manager it needs) is no error:
    // the readers then answer with their defaults, as in the engine, and
    // CacheFailure() says why.
    explicit LibraryScope(sim::SimHost& host);
    ~LibraryScope();
    LibraryScope(const LibraryScope&) = delete;
    LibraryScope& operator=(const LibraryScope&) = delete;

    // The cache built for this scope, or null.
    cParamCache* Cache() const { return m_cache; }
    // Why the cache could not be built; empty when it was.
    const std::string& CacheFailure() const { return m_cacheFailure; }

private:
    IScriptMan* m_savedScriptManager;
    IMalloc* m_savedMalloc;
    tMPrintfFunc m_savedMonitor;
    cParamCache* m_savedCache;
    cParamCache* m_cache = nullptr;
    std::string m_cacheFailure;
};

}  // namespace brackle_sim

#endif
