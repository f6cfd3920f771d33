// A library file of one subsystem that includes another's inside: the
// include check must refuse it. (Never compiled: it is the check's fixture.)
#include "lib/links/detail/link_candidates.h"
#include "lib/links/link_services.h"
