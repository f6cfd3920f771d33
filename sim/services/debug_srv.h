// The simulated debug service: monitor prints and debug commands, recorded
// on the timeline rather than executed.
//  - MPrint: a "debug-print" event, first text in `text`, the other seven
//    in `args`.
//  - Command: a "command" event, command name in `text`, the seven
//    arguments in `args` (always seven entries, empty texts included).
// The host reads the texts during the call and keeps copies; the caller's
// texts stay the caller's.
#ifndef BRACKLE_SIM_SERVICES_DEBUG_SRV_H
#define BRACKLE_SIM_SERVICES_DEBUG_SRV_H

#include "host/services/debug_srv.h"
#include "sim/com_object.h"
#include "sim/core_objects.h"

namespace sim {

class SimDebugScrSrv : public SimComObject<IDebugScrSrv> {
public:
    explicit SimDebugScrSrv(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}

    tResult BRK_CALL MPrint(const cScrStr& s1, const cScrStr& s2, const cScrStr& s3, const cScrStr& s4,
                            const cScrStr& s5, const cScrStr& s6, const cScrStr& s7, const cScrStr& s8) override;
    tResult BRK_CALL Command(const cScrStr& command, const cScrStr& arg1, const cScrStr& arg2, const cScrStr& arg3,
                             const cScrStr& arg4, const cScrStr& arg5, const cScrStr& arg6,
                             const cScrStr& arg7) override;
};

// Handed out in place of the debug service while it is missing: takes both
// operations and records nothing, as the engine's null service does.
class SimNullDebugScrSrv : public SimNullTwin<SimDebugScrSrv> {
public:
    explicit SimNullDebugScrSrv(SimHost& host) : SimNullTwin(host) {}
    tResult BRK_CALL MPrint(const cScrStr&, const cScrStr&, const cScrStr&, const cScrStr&, const cScrStr&,
                            const cScrStr&, const cScrStr&, const cScrStr&) override {
        return kS_OK;
    }
    tResult BRK_CALL Command(const cScrStr&, const cScrStr&, const cScrStr&, const cScrStr&, const cScrStr&,
                             const cScrStr&, const cScrStr&, const cScrStr&) override {
        return kS_OK;
    }
};

// Installs the debug service and its null twin.
void InstallDebugScrSrv(SimHost& host);

}  // namespace sim

#endif
