#include "sim/services/install.h"

#include "sim/host.h"

namespace sim {

void InstallStandardServices(SimHost&) {}

}  // namespace sim
