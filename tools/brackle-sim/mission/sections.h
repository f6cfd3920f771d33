// The mission file's top-level sections. Each section has one reader in a
// file of its own (section_<name>.cpp); the table in sections.cpp lists
// them in the order they are read. To add a section: write its reader,
// declare it here, add one row to the table, and document it in MISSION.md.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_MISSION_SECTIONS_H
#define BRACKLE_TOOLS_BRACKLE_SIM_MISSION_SECTIONS_H

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/engine_text.h"
#include "tools/brackle-sim/mission/json_fields.h"
#include "tools/brackle-sim/common/mission.h"

namespace brackle_sim {

// Object ids by name, names compared as the engine compares them.
using ObjectsByName = std::unordered_map<std::string, int, stringhash_nocase, stringequal_nocase>;

class ObjectsReader;
class LinksReader;

// What a section reader works on.
struct MissionContext {
    sim::SimHost& host;
    Mission& mission;
    ObjectsByName objectsByName;  // filled by the "objects" section
    // Indices in Mission::scriptClasses by the name as written.
    std::unordered_map<std::string, uint32_t> scriptClasses;
    // The readers that took the "objects" and "links" sections' elements
    // while the file was parsed; set before parsing (mission_reader.cpp),
    // the sections' readers require them.
    ObjectsReader* objects = nullptr;
    LinksReader* links = nullptr;
};

// Keeps the "links" section's elements as the file is parsed, each in a
// small form, until the section is read after the objects and flavors it
// names. An element of the usual form (an object of "flavor", a text,
// "from" and "to", and optional "data") keeps just those values; any other
// keeps its whole JSON. Both are read by the same steps, so a mission's
// errors and their order are those of reading the section from the
// document. (section_links.cpp)
class LinksReader {
public:
    // The section's element `index` (0, 1, ... in turn). Throws nothing the
    // mission causes.
    void Take(std::size_t index, Json element);
    // Makes the links in order; throws the first error, as the section's
    // reader does.
    void Read(const std::string& path, MissionContext& context) const;

private:
    // NOLINTNEXTLINE(bugprone-exception-escape): a false finding on the implicit moves, which throw nothing
    struct Kept {
        std::string flavor;
        Json from, to, data;
        bool hasData = false;
        bool usual = false;  // else `element` holds the whole element
        Json element;
    };
    std::deque<Kept> m_kept;  // grows without moving what it holds
};

// Reads one section's value (found at `path`) into the context. Throws
// MissionError for anything wrong in it.
typedef void (*tSectionReader)(const Json& value, const std::string& path, MissionContext& context);

// Reads every section of the mission `root` in the table's order, then
// refuses any top-level field that is no section. Throws MissionError.
void ReadMissionSections(const Json& root, MissionContext& context);

void ReadDescriptionSection(const Json& value, const std::string& path, MissionContext& context);
void ReadFaultsSection(const Json& value, const std::string& path, MissionContext& context);
void ReadQuestsSection(const Json& value, const std::string& path, MissionContext& context);
void ReadObjectsSection(const Json& value, const std::string& path, MissionContext& context);
void ReadFlavorsSection(const Json& value, const std::string& path, MissionContext& context);
void ReadLinksSection(const Json& value, const std::string& path, MissionContext& context);
void ReadStringsSection(const Json& value, const std::string& path, MissionContext& context);
void ReadEventsSection(const Json& value, const std::string& path, MissionContext& context);

// The id of the object named `nameOrId` (an id in the JSON is returned as
// it is if the object exists); throws MissionError at `path` otherwise.
int ResolveObject(const Json& nameOrId, const std::string& path, const MissionContext& context);

}  // namespace brackle_sim

#endif
