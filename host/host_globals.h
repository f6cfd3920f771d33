// The three host pointers that the entry point stores and every library
// function reads. They are the module's own (defined in module/globals.cpp);
// the host never reads them.
#ifndef BRACKLE_HOST_HOST_GLOBALS_H
#define BRACKLE_HOST_HOST_GLOBALS_H

struct IScriptMan;
struct IMalloc;

// The host's printf-style monitor output; may be null, so test before use.
typedef int (*tMPrintfFunc)(const char* format, ...);

extern IScriptMan* g_pScriptManager;
extern IMalloc* g_pMalloc;
extern tMPrintfFunc g_pfnMPrintf;

#endif
