// Calling conventions at the host boundary, kept in one place.
//
// The host calls interface operations and the module's entry point with the
// Windows "stdcall" convention (the callee pops its arguments, `this` goes
// on the stack). Every 32-bit x86 build uses it, the Windows product and the
// i386 Linux build alike, so that one simulated host meets both Brackle.so
// and Brackle.osm. Callbacks that the host invokes through plain function
// pointers (factories, listeners, the monitor printf) use the default C
// convention. Other processors have a single convention, so BRK_CALL is
// empty there. Changing a convention is a one-line edit here.
#ifndef BRACKLE_HOST_CALL_CONV_H
#define BRACKLE_HOST_CALL_CONV_H

#if defined(_WIN32) || defined(__i386__)
#define BRK_CALL __attribute__((stdcall))  // interface operations and ScriptModuleInit
#else
#define BRK_CALL
#endif

#define BRK_CALLBACK  // factories and listener functions: default C convention

#endif
