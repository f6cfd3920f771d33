#include "sections.h"

namespace brackle_sim {

namespace {

// Reading order: what later sections refer to comes first (faults and
// quests stand alone; links name flavors and objects; events name objects).
const SectionReader kSections[] = {
    {"description", &ReadDescriptionSection},
    {"faults", &ReadFaultsSection},
    {"quests", &ReadQuestsSection},
    {"objects", &ReadObjectsSection},
    {"flavors", &ReadFlavorsSection},
    {"links", &ReadLinksSection},
    {"strings", &ReadStringsSection},
    {"events", &ReadEventsSection},
};

}  // namespace

const SectionReader* MissionSections(std::size_t* count) {
    *count = sizeof kSections / sizeof kSections[0];
    return kSections;
}

void ReadDescriptionSection(const Json& value, const std::string& path, MissionContext& context) {
    context.mission.description = ReadString(value, path);
}

}  // namespace brackle_sim
