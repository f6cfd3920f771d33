/*
 * Keeps the listeners for simulation events and calls them when the host dispatches one. Listen
 * copies both the descriptor and the id it points at, so neither has to outlive the call.
 */
#include "sim/managers/sim_manager.h"

namespace sim {

tResult BRK_CALL SimSimManager::Listen(const sDispatchListenerDesc* desc) {
    if (CalledAfterRelease("Listen")) return kE_FAIL;
    if (desc == nullptr || desc->pID == nullptr) return kE_FAIL;
    // Drops an earlier registration under this id; the new one joins at the end, so registering
    // again also changes the calling order.
    Unlisten(desc->pID);
    m_listeners.push_back(Registration{*desc->pID, *desc});
    return kS_OK;
}

tResult BRK_CALL SimSimManager::Unlisten(const GUID* id) {
    if (CalledAfterRelease("Unlisten")) return kE_FAIL;
    if (id == nullptr) return kE_FAIL;
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (it->id == *id) {
            m_listeners.erase(it);
            return kS_OK;
        }
    }
    return kS_FALSE;
}

uint32_t BRK_CALL SimSimManager::GetState() {
    if (CalledAfterRelease("GetState")) return 0;
    return Host().world.simState;
}

void SimSimManager::DispatchEvent(uint32_t kind) {
    // A listener may unlisten during the call: walk a copy.
    std::vector<Registration> listeners = m_listeners;
    for (auto& registration : listeners) {
        // Set at each dispatch, because copying or moving a Registration changes the address of
        // its id and would leave a stored pointer stale.
        registration.desc.pID = &registration.id;
        if ((registration.desc.interests & kind) == 0 || registration.desc.func == nullptr) continue;
        sDispatchMsg msg{kind};
        registration.desc.func(&msg, &registration.desc);
    }
}

void InstallSimManager(SimHost& host) { host.InstallManager<SimSimManager>(IID_ISimManager); }

}  // namespace sim
