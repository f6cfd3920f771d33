#include "sim/services/quest_srv.h"

namespace sim {

tResult BRK_CALL SimQuestSrv::Set(const char* name, int value, int flags) {
    if (name == nullptr) return kE_FAIL;
    asked[name] |= kAskedWritten;
    Host().world.quests[name] = value;
    lastSetFlags = flags;
    TimelineEvent event;
    event.kind = "quest-set";
    event.text = name;
    event.value = value;
    Host().timeline.Add(std::move(event));
    return kS_OK;
}

int BRK_CALL SimQuestSrv::Get(const char* name) {
    if (name == nullptr) return 0;
    asked[name] |= kAskedRead;
    const auto& quests = Host().world.quests;
    auto found = quests.find(name);
    return found == quests.end() ? 0 : found->second;
}

int BRK_CALL SimQuestSrv::Exists(const char* name) {
    if (name == nullptr) return 0;
    asked[name] |= kAskedTested;
    return Host().world.quests.count(name) != 0 ? 1 : 0;
}

void InstallQuestSrv(SimHost& host) { host.InstallService<SimQuestSrv>(IID_IQuestScriptService); }

}  // namespace sim
