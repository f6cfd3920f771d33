// Calling conventions at the host boundary, kept in one place.
//
// The host calls interface operations and the module's entry point with the
// Windows "stdcall" convention; callbacks that the host invokes through plain
// function pointers (factories, listeners, the monitor printf) use the
// compiler's default C convention. Other platforms have a single convention,
// so the macros are empty there. Changing a convention is a one-line edit here.
#ifndef BRACKLE_HOST_CALL_CONV_H
#define BRACKLE_HOST_CALL_CONV_H

#if defined(_WIN32)
#define BRK_CALL __stdcall     // interface operations and ScriptModuleInit
#else
#define BRK_CALL
#endif

#define BRK_CALLBACK           // factories and listener functions: default C convention

#endif
