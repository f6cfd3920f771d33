// The simulation manager: the state word and simulation-event listeners.
// Listeners are kept in registration order, keyed by their id; a second
// registration under the same id replaces the first.
#ifndef BRACKLE_SIM_MANAGERS_SIM_MANAGER_H
#define BRACKLE_SIM_MANAGERS_SIM_MANAGER_H

#include <vector>

#include "host/managers/sim_manager.h"
#include "sim/core_objects.h"

namespace sim {

// The simulation event this host dispatches as a mission's simulation starts
// (before the scripts receive "Sim").
constexpr uint32_t kSimEventStarting = 2;

class SimSimManager : public SimManagerObject<ISimManager> {
public:
    explicit SimSimManager(SimHost& host) : SimManagerObject(host) {}

    tResult BRK_CALL Listen(const sDispatchListenerDesc* desc) override;
    tResult BRK_CALL Unlisten(const GUID* id) override;
    uint32_t BRK_CALL GetState() override;

    // Calls every listener whose interest mask has a bit of `kind` set,
    // in registration order, with an event of that kind.
    void DispatchEvent(uint32_t kind);
    std::size_t ListenerCount() const { return m_listeners.size(); }

private:
    struct Registration {
        GUID id;
        sDispatchListenerDesc desc;  // the host's own copy; desc.pID points at `id`
    };
    std::vector<Registration> m_listeners;
};

void InstallSimManager(SimHost& host);

}  // namespace sim

#endif
