#include "sim/services/quest_srv.h"

#include <map>
#include <string>

#include "host/engine_text.h"
#include "sim/host.h"

namespace sim {

tResult BRK_CALL SimQuestSrv::Set(const char* name, int value, int flags) {
    if (CalledAfterRelease("Set") || GivenFreedText("Set", {name})) return kE_FAIL;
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

namespace {

// A variable whose name differs from `name` only in letter case, "" when
// none does. Asked only for a name that does not exist: a walk over the
// variables, which a mission holds few of.
std::string OtherCase(const std::map<std::string, int32_t>& quests, const char* name) {
    for (const auto& quest : quests) {
        if (StrEqualNoCase(quest.first.c_str(), name)) return quest.first;
    }
    return "";
}

// What a script asked and what it was told: the answer decides what it does.
void RecordAsk(SimHost& host, const char* kind, const char* name, int answer, bool exists) {
    TimelineEvent event;
    event.kind = kind;
    event.text = name;
    event.value = answer;
    if (!exists) {
        const std::string other = OtherCase(host.world.quests, name);
        if (!other.empty()) event.args.push_back(other);
    }
    host.timeline.Add(std::move(event));
}

}  // namespace

int BRK_CALL SimQuestSrv::Get(const char* name) {
    if (CalledAfterRelease("Get") || GivenFreedText("Get", {name})) return 0;
    if (name == nullptr) return 0;
    asked[name] |= kAskedRead;
    const auto& quests = Host().world.quests;
    auto found = quests.find(name);
    const int value = found == quests.end() ? 0 : found->second;
    RecordAsk(Host(), "quest-get", name, value, found != quests.end());
    return value;
}

int BRK_CALL SimQuestSrv::Exists(const char* name) {
    if (CalledAfterRelease("Exists") || GivenFreedText("Exists", {name})) return 0;
    if (name == nullptr) return 0;
    asked[name] |= kAskedTested;
    const bool exists = Host().world.quests.count(name) != 0;
    RecordAsk(Host(), "quest-test", name, exists ? 1 : 0, exists);
    return exists ? 1 : 0;
}

void InstallQuestSrv(SimHost& host) { host.InstallService<SimQuestSrv>(IID_IQuestScriptService); }

}  // namespace sim
