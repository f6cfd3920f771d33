// The host boundary reaching up into the library: the include check must
// refuse it, and let its include of host/ pass. (Never compiled: it is the
// check's fixture.)
#include "host/com_ref.h"
#include "lib/text/text_output.h"
