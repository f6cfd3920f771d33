// The module's only export. The host calls it once after loading the
// library, hands over its script manager, monitor function and allocator,
// and receives the module object.
#ifndef BRACKLE_MODULE_ENTRY_POINT_H
#define BRACKLE_MODULE_ENTRY_POINT_H

#include "host/call_conv.h"
#include "host/host_globals.h"
#include "host/malloc_iface.h"
#include "host/module_entry.h"
#include "host/script_ifaces.h"
#include "host/script_man.h"

#if defined(_WIN32)
// Marked exported in the code, not only in module/Brackle.def: link-time
// optimisation counts no use from a .def, and would drop the function and
// leave its export pointing nowhere. The .def still gives the plain name
// and ordinal 1 (GNU ld takes the two as one export; lld warns of a
// duplicate and writes one).
#define BRK_EXPORT __attribute__((dllexport))
#else
#define BRK_EXPORT __attribute__((visibility("default")))
#endif

// Stores the three host pointers (always, even when refusing), then returns
// 0 with null in *result when the script manager or the allocator is
// missing; otherwise puts the module object, holding one reference, in
// *result and returns 1 (also when that reference could not create the
// parameter cache). REQUIRES: `result` is a valid place.
extern "C" BRK_EXPORT int BRK_CALL ScriptModuleInit(const char* moduleName, IScriptMan* scriptManager,
                                                    tMPrintfFunc monitorPrintf, IMalloc* allocator,
                                                    IScriptModule** result);

// Its type, tScriptModuleInitFunc, is in host/module_entry.h.

#endif
