// "quests": the mission's quest variables and their starting values.
#include "tools/brackle-sim/mission/sections.h"
#include "sim/host.h"

namespace brackle_sim {

void ReadQuestsSection(const Json& value, const std::string& path, MissionContext& context) {
    ReadObject(value, path);
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it.key().empty()) throw MissionError(path, "a quest variable needs a name");
        context.host.world.quests[it.key()] = ReadInt32(it.value(), MemberPath(path, it.key()));
    }
}

}  // namespace brackle_sim
