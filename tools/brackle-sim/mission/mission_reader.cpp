#include "tools/brackle-sim/mission/mission_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tools/brackle-sim/mission/json_fields.h"
#include "tools/brackle-sim/mission/object_fields.h"
#include "tools/brackle-sim/mission/sections.h"
#include "tools/brackle-sim/mission/strict_json.h"

namespace brackle_sim {

namespace {

std::string ReadWholeFile(const std::string& file) {
    // A folder opens as an empty stream on some systems; say what it is.
    std::error_code ignored;
    if (std::filesystem::is_directory(file, ignored)) throw MissionError("", "a folder, not a mission file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw MissionError("", std::string("cannot open: ") + std::strerror(errno));
    // Read in place, without a second copy: a mission may be tens of MB.
    // Room for the whole file first, so the text is not moved as it grows.
    std::string text;
    const std::uintmax_t size = std::filesystem::file_size(file, ignored);
    if (size != static_cast<std::uintmax_t>(-1) && size < text.max_size()) text.reserve(static_cast<std::size_t>(size));
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) text.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw MissionError("", "cannot read the file");
    return text;
}

}  // namespace

Mission ReadMission(const std::string& file, sim::SimHost& host) {
    std::string text;
    try {
        text = ReadWholeFile(file);
    } catch (const MissionError& error) {
        throw error.InFile(file);
    }
    return ReadMissionText(std::move(text), file, host);
}

Mission ReadMissionText(std::string text, const std::string& file, sim::SimHost& host) {
    try {
        Mission mission;
        mission.file = file;
        MissionContext context{host, mission, {}, {}, nullptr};
        // The objects and links are taken as the parser meets them, so the
        // long lists never sit in memory as a document; the text goes
        // before the other sections are read.
        ObjectsReader objects(context, "objects");
        context.objects = &objects;
        LinksReader links;
        context.links = &links;
        const std::vector<StreamedArray> streamed{
            {"objects", [&objects](std::size_t index, Json element) { objects.Take(index, std::move(element)); }},
            {"links", [&links](std::size_t index, Json element) { links.Take(index, std::move(element)); }}};
        Json root = ParseStrictJson(text, streamed);
        std::string().swap(text);
        ReadMissionSections(root, context);
        return mission;
    } catch (const MissionError& error) {
        throw error.InFile(file);
    } catch (const nlohmann::json::exception& error) {
        // A reader missed a type check; still a mission problem, not a crash.
        throw MissionError("", error.what()).InFile(file);
    }
}

}  // namespace brackle_sim
