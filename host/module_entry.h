// The type of the module's one export, ScriptModuleInit, declared once: the
// module defines the function (module/entry_point.h), hosts look it up by
// name (sim/loader.h).
#ifndef BRACKLE_HOST_MODULE_ENTRY_H
#define BRACKLE_HOST_MODULE_ENTRY_H

#include "host/call_conv.h"
#include "host/host_globals.h"

struct IScriptMan;
struct IMalloc;
struct IScriptModule;

typedef int(BRK_CALL* tScriptModuleInitFunc)(const char* moduleName, IScriptMan* scriptManager,
                                             tMPrintfFunc monitorPrintf, IMalloc* allocator, IScriptModule** result);

// Bytes of arguments the entry point pops (__stdcall on 32-bit x86).
constexpr unsigned kScriptModuleInitArgumentBytes = 5 * 4;

#endif
