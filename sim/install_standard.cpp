/*
 * Fills a new host with its services and managers by calling one installer per area in a fixed
 * order, from the SimHost constructor.
 */
#include "sim/install_standard.h"

#include "sim/host.h"
#include "sim/managers/contain_sys.h"
#include "sim/services/dark_ui_srv.h"
#include "sim/services/data_srv.h"
#include "sim/services/debug_srv.h"
#include "sim/managers/link_manager.h"
#include "sim/services/link_srv.h"
#include "sim/services/link_tools_srv.h"
#include "sim/services/object_srv.h"
#include "sim/managers/property_manager.h"
#include "sim/services/property_srv.h"
#include "sim/services/quest_srv.h"
#include "sim/managers/sim_manager.h"
#include "sim/managers/trait_manager.h"

namespace sim {

// One line per area of the engine; each area installs its own services.
void InstallStandardServices(SimHost& host) {
    // The host destroys its objects last installed first, so moving a line here also moves that
    // area's place in the teardown.
    InstallSimManager(host);
    InstallQuestSrv(host);
    InstallDebugScrSrv(host);
    InstallDarkUISrv(host);
    InstallTraitManager(host);
    InstallPropertyManager(host);
    InstallPropertySrv(host);
    InstallObjectSrv(host);
    InstallLinkSrv(host);
    InstallLinkToolsSrv(host);
    InstallLinkManager(host);
    InstallDataSrv(host);
    InstallContainSys(host);
}

}  // namespace sim
