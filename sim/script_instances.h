// sim::ScriptInstances: the script instances the simulated host created for
// its objects, and message delivery to them, as the engine does it.
//
// Every factory call is recorded on the timeline as a "create" event, each
// delivery as a "message" event before the handlers run (so their effects
// follow it) and an "answer" event after them, a message whose recipient
// has no instance as one "undelivered" event: their fields are listed with
// the timeline's records (sim/timeline.h).
// Owns one reference to every instance it created (the factory's) and
// gives it back in ReleaseAll or on destruction, in creation order.
//
// Delivery order: an object's instances in creation order; "all" goes to
// the scripted objects in ascending id order.
//
// Message chains: while it lives, this is the host's receiver of what
// scripts send, post and broadcast (SimHost::Scripts). A send is delivered
// at once, nested in the delivery that made it; a post waits in a queue
// until DeliverPosted. A chain deeper than kMaxNesting (nested deliveries,
// or generations of posts made by posted messages) stops the run: a
// "stopped" event is recorded and nothing more is delivered.
//
// Cost: finding an object's instances is a lookup in an index by object,
// whatever the number of instances; delivering to "all" is one pass. An
// instance costs a few words here besides its index entry.
#ifndef BRACKLE_SIM_SCRIPT_INSTANCES_H
#define BRACKLE_SIM_SCRIPT_INSTANCES_H

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/script_ifaces.h"
#include "sim/loader.h"
#include "sim/message.h"

namespace sim {

class SimHost;

// The third argument of an "answer" event that nothing shows a handler took.
constexpr char kNoSignOfAHandler[] = "no sign of a handler";

class ScriptInstances {
public:
    static constexpr int kMaxNesting = 64;

    // Becomes the host's receiver of script messages until destroyed.
    explicit ScriptInstances(SimHost& host);
    ~ScriptInstances();
    ScriptInstances(const ScriptInstances&) = delete;
    ScriptInstances& operator=(const ScriptInstances&) = delete;

    // Calls the class's factory for `objectId`, as the engine does, and
    // keeps the instance. Returns it, or null when the factory returned null
    // (the module reports why on the monitor).
    // REQUIRES: the module that offers `offered` is initialised on this host.
    IScript* Create(const OfferedClass& offered, int objectId);

    // Delivers `message` to every instance on the message's recipient.
    // Returns each instance's answer, in delivery order (empty: no script
    // there, or the run is stopped). With `reply` null a reply the module
    // fills with a text or vector is freed with the host allocator
    // afterwards, as the engine frees its reply records; otherwise the last
    // defined reply is moved into *reply (its old text or vector freed).
    std::vector<long> Deliver(Message& message, sMultiParm* reply = nullptr);
    // Delivers `message` to every object scripted when the call begins
    // (recipient set to each).
    std::vector<long> DeliverToAll(Message& message);

    // Queues a message a script posted, for DeliverPosted.
    void Post(const char* name, int from, int to);
    // Delivers the queued posts in order, with the posts they make in turn,
    // until none is left or the run stops.
    void DeliverPosted();

    // True once a chain went deeper than kMaxNesting; StopReason says how.
    bool Stopped() const { return !m_stopReason.empty(); }
    const std::string& StopReason() const { return m_stopReason; }

    // Ids of the objects that have instances, ascending.
    std::vector<int> Objects() const;
    std::size_t Count() const { return m_instances.size(); }

    // Releases every instance's reference. An instance whose Release does
    // not reach 0 (something kept it alive) is recorded as a ledger problem.
    void ReleaseAll();

private:
    static constexpr std::size_t kNoInstance = static_cast<std::size_t>(-1);
    // Kept small: a mission may hold hundreds of thousands. The class name
    // is shared by every instance of the class (m_classNames).
    struct Instance {
        int objectId;
        const std::string* className;
        IScript* script;
        std::size_t nextOnObject;  // the object's next instance in m_instances, or kNoInstance
    };
    struct Posted {
        std::string name;
        int from;
        int to;
        int generation;  // 1 for a post made outside posted deliveries
    };

    long DeliverTo(const Instance& instance, Message& message, sMultiParm* reply);
    // An "undelivered" line for a message whose recipient has no instance.
    void RecordUndelivered(const Message& message);
    void Stop(const std::string& reason);

    SimHost& m_host;
    // A deque: instances made while a handler runs leave the others in place.
    std::deque<Instance> m_instances;       // creation order
    std::map<int, std::size_t> m_byObject;  // object -> its first instance in m_instances
    std::set<std::string> m_classNames;     // every class instantiated; nodes never move
    std::set<int> m_failedObjects;          // objects a factory returned null for, ascending
    std::deque<Posted> m_posted;
    int m_postGeneration = 0;  // of the posted message being delivered, 0 for none
    std::string m_stopReason;
};

}  // namespace sim

#endif
