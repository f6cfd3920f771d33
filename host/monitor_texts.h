// The fixed texts of the module's monitor reports that the host side reads
// back. The module writes them (script/script.cpp); the simulated host
// recognises them, so one copy serves both sides of the boundary.
#ifndef BRACKLE_HOST_MONITOR_TEXTS_H
#define BRACKLE_HOST_MONITOR_TEXTS_H

// The prefix of the report of an exception that escaped a handler: the
// monitor line "<class> #<object>: Exception caught: \n<description>\n".
constexpr char kExceptionCaughtPrefix[] = "Exception caught: \n";

#endif
