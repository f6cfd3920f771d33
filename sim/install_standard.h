// Installs the simulated host's services and managers. Each area of the
// engine lives in its own file under sim/services or sim/managers (split as
// host/ declares them) and offers one Install function;
// InstallStandardServices calls them all.
#ifndef BRACKLE_SIM_INSTALL_STANDARD_H
#define BRACKLE_SIM_INSTALL_STANDARD_H

namespace sim {

class SimHost;

void InstallStandardServices(SimHost& host);

}  // namespace sim

#endif
