#include "tools/brackle-sim/mission/sections.h"

namespace brackle_sim {

namespace {

struct SectionReader {
    const char* name;
    tSectionReader read;
};

// Reading order: what later sections refer to comes first (faults and
// quests stand alone; links name flavors and objects; events name objects).
const SectionReader kSections[] = {
    {"description", &ReadDescriptionSection}, {"faults", &ReadFaultsSection},   {"quests", &ReadQuestsSection},
    {"objects", &ReadObjectsSection},         {"flavors", &ReadFlavorsSection}, {"links", &ReadLinksSection},
    {"strings", &ReadStringsSection},         {"events", &ReadEventsSection},
};

}  // namespace

void ReadMissionSections(const Json& root, MissionContext& context) {
    JsonFields fields(root, "");
    for (const SectionReader& section : kSections) {
        if (const Json* value = fields.Take(section.name)) section.read(*value, section.name, context);
    }
    fields.Finish();
}

void ReadDescriptionSection(const Json& value, const std::string& path, MissionContext& context) {
    context.mission.description = ReadString(value, path);
}

}  // namespace brackle_sim
