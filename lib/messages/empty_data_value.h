// g_mpUndef: the library's shared empty data value, for callers that need
// to pass "no data" (for instance to SimpleSend). Undefined from module load
// to unload; the module never stores anything in it. Clearing it at unload
// gives back a text or vector a caller may have stored meanwhile.
#ifndef BRACKLE_LIB_EMPTY_DATA_VALUE_H
#define BRACKLE_LIB_EMPTY_DATA_VALUE_H

#include "host/multi_parm.h"

extern cMultiParm g_mpUndef;

#endif
