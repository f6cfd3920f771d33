/*
 * Defines the host pointers, null until ScriptModuleInit stores the host's values.
 */
#include "host/host_globals.h"

IScriptMan* g_pScriptManager = nullptr;
IMalloc* g_pMalloc = nullptr;
tMPrintfFunc g_pfnMPrintf = nullptr;
