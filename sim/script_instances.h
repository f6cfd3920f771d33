// sim::ScriptInstances: the script instances the simulated host created for
// its objects, and message delivery to them, as the engine does it.
//
// Owns one reference to every instance it created (the factory's) and
// gives it back in ReleaseAll or on destruction, in creation order.
// Delivery order: an object's instances in creation order; a broadcast goes
// to objects in ascending id order. Every delivery is recorded on the
// timeline as a "message" event (object: the recipient; text: the message
// name; args: the script class and, for "Sim", "starting" or "ending")
// before the handlers run, so their effects follow it.
#ifndef BRACKLE_SIM_SCRIPT_INSTANCES_H
#define BRACKLE_SIM_SCRIPT_INSTANCES_H

#include <string>
#include <vector>

#include "host/script_ifaces.h"
#include "sim/loader.h"
#include "sim/message.h"

namespace sim {

class SimHost;

class ScriptInstances {
public:
    explicit ScriptInstances(SimHost& host) : m_host(host) {}
    ~ScriptInstances() { ReleaseAll(); }
    ScriptInstances(const ScriptInstances&) = delete;
    ScriptInstances& operator=(const ScriptInstances&) = delete;

    // Calls the class's factory for `objectId`, as the engine does, and
    // keeps the instance. Returns it, or null when the factory returned null
    // (the module reports why on the monitor).
    // REQUIRES: the module that offers `offered` is initialised on this host.
    IScript* Create(const OfferedClass& offered, int objectId);

    // Delivers `message` to every instance on the message's recipient.
    // Returns each instance's answer, in delivery order (empty: no script
    // there). A reply the module fills with a text or vector is freed with
    // the host allocator afterwards, as the engine frees its reply records.
    std::vector<long> Deliver(Message& message);
    // Delivers `message` to every scripted object (recipient set to each).
    std::vector<long> DeliverToAll(Message& message);

    // Ids of the objects that have instances, ascending.
    std::vector<int> Objects() const;
    std::size_t Count() const { return m_instances.size(); }

    // Releases every instance's reference. An instance whose Release does
    // not reach 0 (something kept it alive) is recorded as a ledger problem.
    void ReleaseAll();

private:
    struct Instance {
        int objectId;
        std::string className;
        IScript* script;
    };

    long DeliverTo(const Instance& instance, Message& message);

    SimHost& m_host;
    std::vector<Instance> m_instances;  // creation order
};

}  // namespace sim

#endif
