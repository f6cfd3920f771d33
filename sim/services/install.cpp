#include "sim/services/install.h"

#include "sim/host.h"
#include "sim/services/dark_ui_service.h"
#include "sim/services/debug_service.h"
#include "sim/services/quest_service.h"
#include "sim/services/sim_manager.h"

namespace sim {

// One line per area of the engine; each area installs its own services.
void InstallStandardServices(SimHost& host) {
    InstallSimManager(host);
    InstallQuestService(host);
    InstallDebugService(host);
    InstallDarkUIService(host);
}

}  // namespace sim
