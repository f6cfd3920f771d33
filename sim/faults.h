// Fault switches of the simulated host: services and managers it pretends
// not to have, an allocator that fails on its Nth call, and what else the
// process around the module holds.
#ifndef BRACKLE_SIM_FAULTS_H
#define BRACKLE_SIM_FAULTS_H

#include <set>
#include <string>

#include "sim/pe/process/process_record.h"

namespace sim {

struct Faults {
    // Interface names as the module reports them ("IQuestSrv", "ISimManager").
    // A missing service is answered with the null service; a missing
    // manager's query fails with E_NOINTERFACE.
    std::set<std::string> missing;
    // Property names the property manager pretends not to know ("DesignNote").
    std::set<std::string> missingProperties;
    // 1-based index of the Alloc call that fails (0: none fails). With
    // failAllAllocsFrom set, that call and every later one fail.
    long failAllocAt = 0;
    bool failAllAllocsFrom = false;
    // The simulated Windows process around a PE module (the shared GCC
    // runtime already held, ...), handed to the loader as it stands.
    ProcessSettings process;

    bool IsMissing(const std::string& name) const { return missing.count(name) != 0; }
};

}  // namespace sim

#endif
