// Installs the simulated host's services and managers. Each area of the
// engine lives in its own file under sim/services and offers one Install
// function; InstallStandardServices calls them all.
#ifndef BRACKLE_SIM_SERVICES_INSTALL_H
#define BRACKLE_SIM_SERVICES_INSTALL_H

namespace sim {

class SimHost;

void InstallStandardServices(SimHost& host);

}  // namespace sim

#endif
