// The start-up step for old Windows versions: they need a companion library
// loaded before the module runs. Other platforms have no such step.
#ifndef BRACKLE_MODULE_LEGACY_WINDOWS_H
#define BRACKLE_MODULE_LEGACY_WINDOWS_H

#include <cstdint>

// True when a Windows version value (as GetVersion reports it) calls for the
// companion library: the low four bits of its major version, in the low
// byte, are 4 or less.
constexpr bool NeedsCompanionLibrary(uint32_t versionValue) { return (versionValue & 0x0Fu) <= 4; }

// On Windows: when the running version needs it, loads "ZR4.OSL", or, if
// that fails, the library named `moduleName`. Neither is ever freed and a
// failure is not reported. Elsewhere: does nothing.
void LoadCompanionLibraryIfNeeded(const char* moduleName);

#endif
