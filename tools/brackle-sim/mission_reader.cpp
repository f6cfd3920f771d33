#include "mission_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "json_fields.h"
#include "sections.h"

namespace brackle_sim {

namespace {

std::string ReadWholeFile(const std::string& file) {
    // A folder opens as an empty stream on some systems; say what it is.
    std::error_code ignored;
    if (std::filesystem::is_directory(file, ignored)) throw MissionError("", "a folder, not a mission file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw MissionError("", std::string("cannot open: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw MissionError("", "cannot read the file");
    return text.str();
}

// "line 3, column 5: syntax error ..." from the parser's message, which
// begins with the parser's own tag and "parse error at ". The token the
// parser last read may be a whole long value: it is shortened.
std::string SyntaxProblem(const nlohmann::json::parse_error& error) {
    const std::string text = error.what();
    const std::string marker = "parse error at ";
    const std::size_t at = text.find(marker);
    std::string problem = at == std::string::npos ? text : text.substr(at + marker.size());
    const std::string tokenMarker = "last read: '";
    const std::size_t tokenStart = problem.find(tokenMarker);
    if (tokenStart == std::string::npos) return problem;
    const std::size_t from = tokenStart + tokenMarker.size();
    std::size_t to = problem.rfind("'; expected ");
    if (to == std::string::npos || to < from) to = problem.rfind('\'');
    if (to == std::string::npos || to < from) return problem;
    return problem.substr(0, from) + Shortened(problem.substr(from, to - from)) + problem.substr(to);
}

// Parses JSON with comments, rejecting a field name that appears twice in
// one object (the parser would silently keep the last one).
Json ParseStrict(const std::string& text) {
    std::vector<std::set<std::string>> openObjects;
    std::string duplicate;
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                openObjects.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                if (!openObjects.empty()) openObjects.pop_back();
                break;
            case Json::parse_event_t::key:
                if (!openObjects.empty() && !openObjects.back().insert(parsed.get<std::string>()).second &&
                    duplicate.empty()) {
                    duplicate = parsed.get<std::string>();
                }
                break;
            default:
                break;
        }
        return true;
    };
    Json parsed;
    try {
        parsed = Json::parse(text, watch, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& error) {
        throw MissionError("", SyntaxProblem(error));
    }
    if (!duplicate.empty()) throw MissionError("", "field \"" + duplicate + "\" appears twice in one object");
    return parsed;
}

Mission ReadParsed(const Json& root, const std::string& file, sim::SimHost& host) {
    Mission mission;
    mission.file = file;
    MissionContext context{host, mission};
    ReadMissionSections(root, context);
    return mission;
}

}  // namespace

Mission ReadMission(const std::string& file, sim::SimHost& host) {
    try {
        return ReadParsed(ParseStrict(ReadWholeFile(file)), file, host);
    } catch (const MissionError& error) {
        throw MissionError(file, error.what());
    } catch (const nlohmann::json::exception& error) {
        // A reader missed a type check; still a mission problem, not a crash.
        throw MissionError(file, error.what());
    }
}

}  // namespace brackle_sim
