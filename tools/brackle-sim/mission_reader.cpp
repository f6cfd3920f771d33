/*
 * Turns a mission, on disk or already in memory, into a Mission. Both entry points go through
 * ReadMissionText, which parses the text strictly and passes the root to the section readers along
 * with the host. MissionError and JSON library exceptions leave as a MissionError that carries the
 * file name.
 */
#include "mission_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "json_fields.h"
#include "sections.h"
#include "strict_json.h"

namespace brackle_sim {

namespace {

std::string ReadWholeFile(const std::string& file) {
    // A folder opens as an empty stream on some systems; say what it is.
    std::error_code ignored;
    // With an error code passed in, a path that cannot be examined counts as no folder and does
    // not throw; the open below then reports it.
    if (std::filesystem::is_directory(file, ignored)) throw MissionError("", "a folder, not a mission file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw MissionError("", std::string("cannot open: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw MissionError("", "cannot read the file");
    return text.str();
}

Mission ReadParsed(const Json& root, const std::string& file, sim::SimHost& host) {
    Mission mission;
    mission.file = file;
    MissionContext context{host, mission, {}};
    ReadMissionSections(root, context);
    return mission;
}

}  // namespace

Mission ReadMission(const std::string& file, sim::SimHost& host) {
    std::string text;
    try {
        text = ReadWholeFile(file);
    } catch (const MissionError& error) {
        throw MissionError(file, error.what());
    }
    // Stays outside the try block: errors from here already carry the file name and must not be
    // wrapped twice.
    return ReadMissionText(text, file, host);
}

Mission ReadMissionText(const std::string& text, const std::string& file, sim::SimHost& host) {
    try {
        return ReadParsed(ParseStrictJson(text), file, host);
    } catch (const MissionError& error) {
        throw MissionError(file, error.what());
    } catch (const nlohmann::json::exception& error) {
        // A reader missed a type check; still a mission problem, not a crash.
        throw MissionError(file, error.what());
    }
}

}  // namespace brackle_sim
