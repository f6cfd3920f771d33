// A job folder that includes another job and the command above it: the
// include check must refuse both, and let its include of common/ pass.
// (Never compiled: it is the check's fixture.)
#include "tools/brackle-sim/common/wording.h"
#include "tools/brackle-sim/note/note_reading.h"
#include "tools/brackle-sim/run/runner.h"
#include "tools/brackle-sim/run_command.h"
