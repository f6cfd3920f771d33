#include "module/legacy_windows.h"

#if defined(_WIN32)
// Declared here rather than through the platform headers, which would clash
// with the module's own host declarations.
extern "C" __declspec(dllimport) unsigned long __stdcall GetVersion(void);
extern "C" __declspec(dllimport) void* __stdcall LoadLibraryA(const char* fileName);

void LoadCompanionLibraryIfNeeded(const char* moduleName) {
    if (!NeedsCompanionLibrary(static_cast<uint32_t>(GetVersion()))) return;
    if (LoadLibraryA("ZR4.OSL") == nullptr && moduleName != nullptr) LoadLibraryA(moduleName);
}
#else
void LoadCompanionLibraryIfNeeded(const char*) {}
#endif
