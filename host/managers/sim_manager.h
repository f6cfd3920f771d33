// Simulation manager: the simulation's state word and its event listeners.
#ifndef BRACKLE_HOST_MANAGERS_SIM_MANAGER_H
#define BRACKLE_HOST_MANAGERS_SIM_MANAGER_H

#include <cstdint>

#include "host/listener_records.h"
#include "host/unknown.h"

struct ISimManager : IUnknown {
    BRK_INTERFACE_INFO("ISimManager", IID_ISimManager);
    virtual tResult BRK_CALL Listen(const sDispatchListenerDesc* desc) = 0;  // 4: the host copies *desc
    virtual tResult BRK_CALL Unlisten(const GUID* id) = 0;                   // 5
    BRK_UNUSED_SLOT(6);
    BRK_UNUSED_SLOT(7);
    BRK_UNUSED_SLOT(8);
    BRK_UNUSED_SLOT(9);
    virtual uint32_t BRK_CALL GetState() = 0;  // 10: bit 0 or bit 3 set while running
};

#endif
