// The module's own object name lookup: an object's name from its id, the
// reverse of StrToObject's named lookup.
#ifndef BRACKLE_LIB_KR_OBJECT_NAME_H
#define BRACKLE_LIB_KR_OBJECT_NAME_H

#include <string>

// The name of object `obj`; "" when it has none or does not exist (also
// for 0, without asking the host). The host's copy of the name is given
// back to the host allocator before returning, on every path. Throws
// no_interface("IObjectSrv") when the host has no object service,
// std::bad_alloc when the module's memory runs out.
std::string KRObjectName(int obj);

#endif
