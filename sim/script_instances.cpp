/*
 * Keeps the scripts created for simulated objects and routes messages to them, leaving a timeline
 * record of what happened. Create appends to one deque and links each new instance into its
 * object's chain; m_byObject holds the chain's head, from which Deliver walks, calling DeliverTo
 * for one instance at a time. DeliverToAll and DeliverPosted both go through Deliver, so its stop
 * check and nesting limit hold for them too. Nesting is counted in the timeline's depth,
 * generations of posts in m_postGeneration; passing either limit sets the stop reason, which ends
 * delivery.
 */
#include "sim/script_instances.h"

#include "sim/core_objects.h"
#include "sim/host.h"

namespace sim {

namespace {

// One delivery in progress, counted in the timeline's depth (which events
// carry) and taken off again on every way out.
class NestingScope {
public:
    explicit NestingScope(Timeline& timeline) : m_timeline(timeline) { m_timeline.SetDepth(m_timeline.Depth() + 1); }
    ~NestingScope() { m_timeline.SetDepth(m_timeline.Depth() - 1); }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    Timeline& m_timeline;
};

std::string Route(const std::string& name, int from, int to) {
    return "\"" + name + "\" from object " + std::to_string(from) + " to object " + std::to_string(to);
}

}  // namespace

ScriptInstances::ScriptInstances(SimHost& host) : m_host(host) { m_host.SetScripts(this); }

// Releases while still registered, so a message sent from a script's Release comes back here and
// finds an empty index. The identity check leaves another receiver in place if one has since been
// set.
ScriptInstances::~ScriptInstances() {
    ReleaseAll();
    if (m_host.Scripts() == this) m_host.SetScripts(nullptr);
}

IScript* ScriptInstances::Create(const OfferedClass& offered, int objectId) {
    IScript* script = nullptr;
    if (offered.factory != nullptr) {
        Ledger::DeliveryScope creation(m_host.ledger, LedgerDelivery::What::Creation, objectId, offered.className);
        script = offered.factory(offered.className.c_str(), objectId);
    }
    // Added once the factory has returned, so whatever the factory itself put on the timeline
    // comes before this line.
    TimelineEvent event;
    event.kind = "create";
    event.object = objectId;
    event.text = offered.className;
    event.value = script != nullptr ? 1 : 0;
    m_host.timeline.Add(std::move(event));
    if (script != nullptr) {
        // A class seen before yields the node already in the set, so instances of one class share
        // one string.
        const std::string* className = &*m_classNames.insert(offered.className).first;
        // Read after the factory call, so instances appended by a Create nested in it are already
        // counted.
        const std::size_t index = m_instances.size();
        m_instances.push_back(Instance{objectId, className, script, kNoInstance});
        // Appended to the object's chain, so its instances hear messages in creation order.
        const auto placed = m_byObject.emplace(objectId, index);
        // emplace leaves an existing head alone. With object 7 at index 0 and object 9 at index 1,
        // a second script on 7 gets index 2: the entry stays 0 and instance 0 is linked to 2.
        if (!placed.second) {
            std::size_t last = placed.first->second;
            while (m_instances[last].nextOnObject != kNoInstance) last = m_instances[last].nextOnObject;
            m_instances[last].nextOnObject = index;
        }
    } else {
        // Not undone by a later success, so an id can be both here and in m_byObject; DeliverToAll
        // allows for that.
        m_failedObjects.insert(objectId);
    }
    return script;
}

void ScriptInstances::RecordUndelivered(const Message& message) {
    const int to = message.Recipient();
    TimelineEvent event;
    event.kind = "undelivered";
    event.object = to;
    event.text = message.Name();
    event.value = message.Sender();
    // Checked in this order, a failed factory is given as the reason even when the world has no
    // such object.
    if (m_failedObjects.count(to) != 0) {
        event.args.push_back("its factory failed");
    } else if (m_host.world.Find(to) == nullptr) {
        event.args.push_back("no such object");
    } else {
        event.args.push_back("no script on it");
    }
    m_host.timeline.Add(std::move(event));
}

long ScriptInstances::DeliverTo(const Instance& instance, Message& message, sMultiParm* replyOut) {
    // The delivery's own lines sit at the depth of whoever made it; what
    // its handlers do sits one deeper.
    const int depth = m_host.timeline.Depth() - 1;
    TimelineEvent event;
    event.kind = "message";
    event.depth = depth;
    event.object = instance.objectId;
    event.text = message.Name();
    event.value = message.Sender();
    event.args.push_back(*instance.className);
    if (message.IsSim()) event.args.push_back(message.Starting() ? "starting" : "ending");
    if (!message.DataShown().empty()) {
        // The empty entry stands where "starting" or "ending" would, so data begins at args[2] for
        // both kinds of message.
        if (!message.IsSim()) event.args.push_back("");
        event.args.insert(event.args.end(), message.DataShown().begin(), message.DataShown().end());
    }
    m_host.timeline.Add(std::move(event));

    sMultiParm reply{};
    reply.type = kMT_Undef;
    long answer = 0;
    // Read after the "message" line is added and compared before the "answer" line is, so neither
    // of them passes for a handler's activity.
    const uint64_t seenBefore = m_host.ledger.Activity() + m_host.timeline.Added();
    {
        Ledger::DeliveryScope delivery(m_host.ledger, LedgerDelivery::What::Message, instance.objectId, message.Name());
        answer = instance.script->ReceiveMessage(message.Record(), &reply, kScrTraceNone);
    }
    // The dispatch's own answer cannot tell "no handler" from a handler
    // that answered 1; what the host can tell is that nothing came of it.
    const bool noSign =
        answer == 1 && reply.type == kMT_Undef && m_host.ledger.Activity() + m_host.timeline.Added() == seenBefore;

    TimelineEvent answered;
    answered.kind = "answer";
    answered.depth = depth;
    answered.object = instance.objectId;
    answered.text = message.Name();
    answered.value = static_cast<int>(answer);
    answered.args.push_back(*instance.className);
    // Described while the reply is intact: below, its contents are either freed or handed to the
    // caller.
    answered.args.push_back(DescribeData(reply));
    if (noSign) answered.args.push_back(kNoSignOfAHandler);
    m_host.timeline.Add(std::move(answered));

    // The struct copy hands over ownership of any text or vector, so the old value is freed first
    // and *replyOut must hold a valid one on entry. An undefined reply leaves it alone: answers of
    // 5, nothing and 8 from three instances end as 8, and 5 followed by nothing stays 5.
    if (replyOut != nullptr && reply.type != kMT_Undef) {
        FreeData(m_host.Malloc(), *replyOut);
        *replyOut = reply;
    } else {
        FreeData(m_host.Malloc(), reply);
    }
    return answer;
}

// Keeps the first reason and records one event however many nested deliveries hit a limit. The
// reason must not be empty, since Stopped() tests the text itself.
void ScriptInstances::Stop(const std::string& reason) {
    if (Stopped()) return;
    m_stopReason = reason;
    TimelineEvent event;
    event.kind = "stopped";
    event.text = reason;
    m_host.timeline.Add(std::move(event));
}

std::vector<long> ScriptInstances::Deliver(Message& message, sMultiParm* reply) {
    std::vector<long> answers;
    if (Stopped()) return answers;
    const auto found = m_byObject.find(message.Recipient());
    // Looked up before the depth is checked, so a message nobody can hear is recorded as
    // undelivered at any depth and does not stop the run.
    if (found == m_byObject.end()) {
        RecordUndelivered(message);
        return answers;
    }
    // The depth here counts the deliveries already open: at 63 one more may start, the 64th, and
    // at 64 the run stops.
    if (m_host.timeline.Depth() >= kMaxNesting) {
        Stop("message loop: more than " + std::to_string(kMaxNesting) + " deliveries nested in each other (the last: " +
             Route(message.Name(), message.Sender(), message.Recipient()) + ")");
        return answers;
    }
    // One scope spans the whole chain, so all instances on the object hear the message at the same
    // depth. DeliverTo relies on it when it subtracts 1 for its own lines.
    NestingScope nesting(m_host.timeline);
    // The next link read after each delivery: a handler could make the host
    // create scripts on this object, which join the chain's end and then
    // hear the message too. A deque's elements stay where they are.
    for (std::size_t i = found->second; i != kNoInstance && !Stopped(); i = m_instances[i].nextOnObject) {
        answers.push_back(DeliverTo(m_instances[i], message, reply));
    }
    return answers;
}

std::vector<long> ScriptInstances::DeliverToAll(Message& message) {
    std::vector<long> answers;
    // Indexes only grow during the pass, so a first instance at or above this count is new. With 3
    // instances at the start, an object first scripted by a handler gets index 3 and is skipped.
    const std::size_t existing = m_instances.size();
    // The scripted objects and those whose every factory failed, merged in
    // ascending id order: the latter get a line saying why nothing heard it.
    auto scripted = m_byObject.begin();
    auto failed = m_failedObjects.begin();
    bool anyRecipient = false;
    while (!Stopped() && (scripted != m_byObject.end() || failed != m_failedObjects.end())) {
        // With scripted objects 2 and 5 and failed objects 3 and 5, the order is: deliver to 2,
        // record 3, deliver to 5. The failed entry for 5 is dropped below, as a working script is
        // there.
        if (failed != m_failedObjects.end() && (scripted == m_byObject.end() || *failed < scripted->first)) {
            message.SetRecipient(*failed++);
            RecordUndelivered(message);
            anyRecipient = true;
            continue;
        }
        if (failed != m_failedObjects.end() && *failed == scripted->first) ++failed;
        // Stepping on before delivery is fine because inserting into a map keeps its iterators and
        // references valid.
        const auto& entry = *scripted++;
        // An object whose first script came during this pass was not scripted when it began.
        if (entry.second >= existing) continue;
        // Changes the caller's message, which keeps the last recipient after the call.
        message.SetRecipient(entry.first);
        for (long answer : Deliver(message)) answers.push_back(answer);
        anyRecipient = true;
    }
    if (!anyRecipient && !Stopped()) {
        TimelineEvent event;
        event.kind = "undelivered";
        event.text = message.Name();
        event.value = message.Sender();
        event.args.push_back("no object has a script");
        m_host.timeline.Add(std::move(event));
    }
    return answers;
}

// Copies the name, as the message outlives the call. A post made while generation 2 is being
// delivered becomes generation 3.
void ScriptInstances::Post(const char* name, int from, int to) {
    m_posted.push_back(Posted{name != nullptr ? name : "", from, to, m_postGeneration + 1});
}

void ScriptInstances::DeliverPosted() {
    while (!m_posted.empty() && !Stopped()) {
        // Taken off the queue before delivery, because handlers may append to it through Post.
        Posted posted = std::move(m_posted.front());
        m_posted.pop_front();
        // Generations 1 to 64 are delivered; the first post of generation 65 stops the run.
        if (posted.generation > kMaxNesting) {
            Stop("message loop: more than " + std::to_string(kMaxNesting) +
                 " generations of posted messages, each posted while the one before was delivered (the last: " +
                 Route(posted.name, posted.from, posted.to) + ")");
            break;
        }
        // Set before Deliver so that posts made by its handlers, or by sends nested in them, count
        // as the next generation.
        m_postGeneration = posted.generation;
        Message message(std::move(posted.name), posted.from, posted.to);
        Deliver(message);
    }
    // Back to 0, so posts made from outside start at generation 1 again. The queue still holds
    // something here only if the run was stopped, and those posts are dropped.
    m_postGeneration = 0;
    m_posted.clear();
}

std::vector<int> ScriptInstances::Objects() const {
    std::vector<int> ids;
    ids.reserve(m_byObject.size());
    for (const auto& entry : m_byObject) ids.push_back(entry.first);
    return ids;
}

void ScriptInstances::ReleaseAll() {
    std::deque<Instance> instances;
    // The containers are emptied before any script is released, so a call back into this class
    // meets no half-released instance and a second ReleaseAll does nothing. m_classNames is kept,
    // since the loop still reads names through it.
    instances.swap(m_instances);
    m_byObject.clear();
    m_failedObjects.clear();
    m_posted.clear();
    for (Instance& instance : instances) {
        const tRefCount left = instance.script->Release();
        if (left != 0) {
            m_host.ledger.AddProblem("script " + *instance.className + " on object " +
                                     std::to_string(instance.objectId) + " still holds " + std::to_string(left) +
                                     " reference(s) after the host released it");
        }
    }
}

}  // namespace sim
