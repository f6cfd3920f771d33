#include "sim/script_instances.h"

#include <algorithm>
#include <set>

#include "sim/host.h"

namespace sim {

IScript* ScriptInstances::Create(const OfferedClass& offered, int objectId) {
    if (offered.factory == nullptr) return nullptr;
    IScript* script = offered.factory(offered.className.c_str(), objectId);
    if (script != nullptr) m_instances.push_back(Instance{objectId, offered.className, script});
    return script;
}

long ScriptInstances::DeliverTo(const Instance& instance, Message& message) {
    TimelineEvent event;
    event.kind = "message";
    event.object = instance.objectId;
    event.text = message.Name();
    event.args.push_back(instance.className);
    if (message.IsSim()) event.args.push_back(message.Starting() ? "starting" : "ending");
    m_host.timeline.Add(std::move(event));

    sMultiParm reply{};
    reply.type = kMT_Undef;
    const long answer = instance.script->ReceiveMessage(message.Record(), &reply, kScrTraceNone);
    if ((reply.type == kMT_String || reply.type == kMT_Vector) && reply.psz != nullptr) {
        m_host.Malloc()->Free(reply.psz);
    }
    return answer;
}

std::vector<long> ScriptInstances::Deliver(Message& message) {
    std::vector<long> answers;
    // By index and by copy: a handler could make the host create scripts,
    // which moves the instances.
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        const Instance instance = m_instances[i];
        if (instance.objectId == message.Recipient()) answers.push_back(DeliverTo(instance, message));
    }
    return answers;
}

std::vector<long> ScriptInstances::DeliverToAll(Message& message) {
    std::vector<long> answers;
    for (int objectId : Objects()) {
        message.SetRecipient(objectId);
        for (long answer : Deliver(message)) answers.push_back(answer);
    }
    return answers;
}

std::vector<int> ScriptInstances::Objects() const {
    std::set<int> ids;
    for (const Instance& instance : m_instances) ids.insert(instance.objectId);
    return std::vector<int>(ids.begin(), ids.end());
}

void ScriptInstances::ReleaseAll() {
    std::vector<Instance> instances;
    instances.swap(m_instances);
    for (Instance& instance : instances) {
        const tRefCount left = instance.script->Release();
        if (left != 0) {
            m_host.ledger.AddProblem("script " + instance.className + " on object " +
                                     std::to_string(instance.objectId) + " still holds " + std::to_string(left) +
                                     " reference(s) after the host released it");
        }
    }
}

}  // namespace sim
