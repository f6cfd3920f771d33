// Which build of the module the end-to-end tests load, and how: by default
// the Brackle.so (or .osm) built beside them; ctest also runs them on the
// win32 preset's Brackle.osm (linux32 only), at its base, relocated, and in
// a process that holds the shared GCC runtime, through these variables:
//   BRACKLE_TEST_MODULE              path of the module to load
//   BRACKLE_TEST_AWAY_FROM_BASE=1    map a PE module away from its preferred base
//   BRACKLE_TEST_SHARED_GCC_RUNTIME=1  the process holds libgcc_s_dw2-1.dll
#ifndef BRACKLE_TESTS_SUPPORT_MODULE_UNDER_TEST_H
#define BRACKLE_TESTS_SUPPORT_MODULE_UNDER_TEST_H

#include <cstdlib>
#include <string>

#include "sim/loader.h"

#ifndef BRACKLE_MODULE_PATH
#error "BRACKLE_MODULE_PATH must name the built module library"
#endif

inline bool TestSwitch(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' && value[0] != '0';
}

inline std::string ModuleUnderTest() {
    const char* path = std::getenv("BRACKLE_TEST_MODULE");
    return path != nullptr && path[0] != '\0' ? path : BRACKLE_MODULE_PATH;
}

inline sim::ProcessSettings ProcessUnderTest() {
    sim::ProcessSettings settings;
    settings.awayFromBase = TestSwitch("BRACKLE_TEST_AWAY_FROM_BASE");
    settings.sharedGccRuntime = TestSwitch("BRACKLE_TEST_SHARED_GCC_RUNTIME");
    return settings;
}

#endif
