/*
 * Passes one host through thirteen area installers in a fixed sequence. None of the calls reports
 * a result, so this code neither stops early nor learns that an area failed. Nothing is kept here:
 * whatever an installer sets up lives with the host, and an area without a line here is not
 * installed by this call.
 */
#include "sim/services/install.h"

#include "sim/host.h"
#include "sim/services/contain_sys.h"
#include "sim/services/dark_ui_service.h"
#include "sim/services/data_service.h"
#include "sim/services/debug_service.h"
#include "sim/services/link_manager.h"
#include "sim/services/link_service.h"
#include "sim/services/link_tools_service.h"
#include "sim/services/object_srv.h"
#include "sim/services/property_manager.h"
#include "sim/services/property_srv.h"
#include "sim/services/quest_service.h"
#include "sim/services/sim_manager.h"
#include "sim/services/trait_manager.h"

namespace sim {

// One line per area of the engine; each area installs its own services.
void InstallStandardServices(SimHost& host) {
    InstallSimManager(host);
    InstallQuestService(host);
    InstallDebugService(host);
    InstallDarkUIService(host);
    InstallTraitManager(host);
    InstallPropertyManager(host);
    InstallPropertySrv(host);
    InstallObjectSrv(host);
    InstallLinkService(host);
    InstallLinkToolsService(host);
    InstallLinkManager(host);
    InstallDataService(host);
    InstallContainSys(host);
}

}  // namespace sim
