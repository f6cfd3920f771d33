// The note explainer against the module it explains: the same entries as
// the parameter cache's own Parse for every note of the fuzz corpus and of
// the note cases, the text form and the JSON records' "lines" from one
// producer, and each warning marking the characters it is about.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/notes/param_cache.h"
#include "sim/host.h"
#include "tools/brackle-sim/mission/mission_reader.h"
#include "tools/brackle-sim/note/note_explain.h"
#include "tools/brackle-sim/note/note_reading.h"
#include "tools/brackle-sim/common/library_scope.h"

namespace {

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every note the project keeps as a file: the fuzz corpus of the grammar
// and the explainer's note cases (their line end dropped, as the cases do).
std::vector<std::pair<std::string, std::string>> KeptNotes() {
    const std::filesystem::path root(BRACKLE_SOURCE_DIR);
    std::vector<std::pair<std::string, std::string>> notes;
    for (const auto& each : std::filesystem::directory_iterator(root / "tests/fuzz/corpus/note_grammar")) {
        notes.emplace_back(each.path().filename().string(), ReadBytes(each.path()));
    }
    for (const auto& each : std::filesystem::directory_iterator(root / "tests/brackle_sim/notes")) {
        if (each.path().extension() != ".note") continue;
        std::string text = ReadBytes(each.path());
        if (!text.empty() && text.back() == '\n') text.pop_back();
        notes.emplace_back(each.path().filename().string(), text);
    }
    return notes;
}

// name -> value (nullopt: the hiding mark), keyed as the module keys names.
using Entries = std::map<std::string, std::optional<std::string>>;

Entries FromCache(const std::string& note) {
    sim::SimHost host;
    brackle_sim::LibraryScope library(host);
    EXPECT_NE(library.Cache(), nullptr);
    tParamMap map;
    library.Cache()->Parse(map, note.c_str());
    Entries entries;
    for (const tParamMap::sEntry& entry : map.Entries()) {
        entries[std::string(entry.name)] =
            entry.value != nullptr ? std::optional<std::string>(entry.value) : std::nullopt;
    }
    return entries;
}

Entries FromExplainer(const brackle_sim::NoteReading& reading) {
    Entries entries;
    for (const brackle_sim::NoteEntryReading& entry : reading.entries) {
        if (entry.shadowedBy >= 0) continue;
        switch (entry.kind) {
            case eNoteEntryKind::kNameOnly:
            case eNoteEntryKind::kValue:
                entries[entry.name] = entry.value;
                break;
            case eNoteEntryKind::kHidden:
                entries[entry.name] = std::nullopt;
                break;
            case eNoteEntryKind::kIgnoredEmpty:
            case eNoteEntryKind::kIgnoredNoName:
                break;
        }
    }
    return entries;
}

TEST(NoteExplainer, ReadsEveryKeptNoteAsTheCacheParsesIt) {
    const auto notes = KeptNotes();
    ASSERT_GE(notes.size(), 4u);
    for (const auto& [file, note] : notes) {
        const brackle_sim::NoteReading reading = brackle_sim::ReadNoteForDesigner(note);
        EXPECT_EQ(FromExplainer(reading), FromCache(note)) << file;
        // Each entry is the very bytes of the note its span names.
        for (const brackle_sim::NoteEntryReading& entry : reading.entries) {
            EXPECT_EQ(note.substr(entry.offset, entry.raw.size()), entry.raw) << file;
        }
    }
}

// Notes made of the grammar's own bytes, which the corpus may not reach in
// every order: quotes, backslashes, "=", "!", ";", blanks and letters.
TEST(NoteExplainer, ReadsNotesOfTheGrammarsBytesAsTheCacheParsesThem) {
    const char kBytes[] = "ab=;;'\"\\! \tA";
    std::mt19937 random(27);
    for (int round = 0; round < 3000; ++round) {
        std::string note;
        const size_t length = random() % 24;
        for (size_t i = 0; i < length; ++i) note += kBytes[random() % (sizeof kBytes - 1)];
        EXPECT_EQ(FromExplainer(brackle_sim::ReadNoteForDesigner(note)), FromCache(note)) << note;
    }
}

// The JSON records of `note`, read against the mission file `mission` when
// it is not empty (a path from the project's root).
std::vector<nlohmann::json> JsonRecords(const std::string& note, const std::string& mission = "") {
    std::ostringstream out;
    brackle_sim::MissionReadFunction read;
    const std::string file = std::string(BRACKLE_SOURCE_DIR) + "/" + mission;
    if (!mission.empty()) read = [&file](sim::SimHost& host) { return brackle_sim::ReadMission(file, host); };
    brackle_sim::ExplainNote(note, file, read, true, out);
    std::vector<nlohmann::json> records;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
    return records;
}

// The mission a note case is read against (notes/<case>.mission names it),
// or "".
std::string CaseMission(const std::string& file) {
    const std::filesystem::path mission = std::filesystem::path(BRACKLE_SOURCE_DIR) / "tests/brackle_sim/notes" /
                                          std::filesystem::path(file).replace_extension(".mission");
    if (std::filesystem::path(file).extension() != ".note" || !std::filesystem::exists(mission)) return "";
    std::string named = ReadBytes(mission);
    while (!named.empty() && (named.back() == '\n' || named.back() == '\r')) named.pop_back();
    return named;
}

TEST(NoteExplainer, JsonLinesAreTheTextFormLineByLine) {
    for (const auto& [file, note] : KeptNotes()) {
        const std::string mission = CaseMission(file);
        std::ostringstream text;
        brackle_sim::MissionReadFunction read;
        const std::string path = std::string(BRACKLE_SOURCE_DIR) + "/" + mission;
        if (!mission.empty()) read = [&path](sim::SimHost& host) { return brackle_sim::ReadMission(path, host); };
        brackle_sim::ExplainNote(note, path, read, false, text);
        std::string fromRecords;
        for (const nlohmann::json& record : JsonRecords(note, mission)) {
            if (record["kind"] == "version") continue;
            ASSERT_TRUE(record.contains("lines")) << file << ": " << record.dump();
            for (const auto& line : record["lines"]) fromRecords += line.get<std::string>() + "\n";
        }
        EXPECT_EQ(fromRecords, text.str()) << file << (mission.empty() ? "" : " against " + mission);
    }
}

TEST(NoteExplainer, PageWordingHasNoCommandLineWords) {
    std::ostringstream page;
    brackle_sim::ExplainNote("count=$Kills", "", {}, true, page, brackle_sim::NoteWording::kPage);
    EXPECT_EQ(page.str().find("--mission"), std::string::npos) << page.str();
    std::ostringstream commandLine;
    brackle_sim::ExplainNote("count=$Kills", "", {}, true, commandLine);
    EXPECT_NE(commandLine.str().find("give --mission FILE to read it"), std::string::npos);
}

struct MarkCase {
    const char* note;
    std::vector<std::string> marked;  // the marked bytes of each warning, in order
    const char* mission = "";         // read against this mission file when given
};

TEST(NoteExplainer, EachWarningMarksTheCharactersAtFault) {
    using namespace std::string_literals;
    const char* const kMission = "examples/note-readers.json";
    const MarkCase cases[] = {
        {"x =2", {" "}},                                    // the name's trailing blank
        {"a=1;A=2", {"A"}},                                 // the name a first entry already has
        {"a= !", {" "}},                                    // the blank before "!"
        {"a='x' ;b=2", {" "}},                              // the blank after the closing quote
        {"t=don't stop; s=2", {"'"}},                       // the apostrophe inside a word
        {"a=1;b='x", {"'"}},                                // the quote that never closes
        {"a=1;;b=2", {";"}},                                // an empty entry: its ";"
        {"a=1; =5", {" =5"}},                               // no name: the whole entry
        {"x\xC2\xA0=2", {"\xC2\xA0"}},                      // an unseen character in a name
        {"d=5\xC2\xA0s", {"\xC2\xA0", "\xC2\xA0s"}},        // ... in a value, then the unread rest
        {"delay=5ms", {"s"}},                               // the byte after the unit
        {"speed=2,5", {",5"}},                              // what the number readers leave
        {"count= 010", {"010"}},                            // the octal number
        {"c=FF8000", {"FF8000"}},                           // a colour without "#"
        {"c=#FF80", {"#FF80"}},                             // a colour too short
        {"c=#FFG000", {"FFG000"}},                          // a colour's digits
        {"flag= yes ", {"yes"}},                            // a word that looks true
        {"t=0x10", {"0x10"}},                               // hexadecimal for a time
        {"t=99999999999", {"99999999999", "99999999999"}},  // beyond an integer, beyond a time
        {"t=3000000s", {"3000000s"}},                       // a time its unit carries past the range
        {"count=$Kills ", {" "}, kMission},                 // the blank that ends a quest variable's name
        {"count=$kills", {"$kills"}, kMission},             // a quest variable not defined
        {"to=Lever2; n=5", {"Lever2"}, kMission},           // a name of no object
    };
    for (const MarkCase& each : cases) {
        const std::string note = each.note;
        std::vector<std::string> marked;
        for (const nlohmann::json& record : JsonRecords(note, each.mission)) {
            if (record["kind"] != "warning") continue;
            const size_t at = record["markOffset"], length = record["markLength"];
            ASSERT_LE(at + length, note.size()) << note;
            marked.push_back(note.substr(at, length));
        }
        EXPECT_EQ(marked, each.marked) << note;
    }
    // A NUL: the module never sees the bytes from it on, and they are marked.
    const std::string withNul = "c=3;x=1\0;b=2"s;
    std::vector<std::string> marked;
    for (const nlohmann::json& record : JsonRecords(withNul)) {
        if (record["kind"] == "warning") marked.push_back(withNul.substr(record["markOffset"], record["markLength"]));
    }
    EXPECT_EQ(marked, std::vector<std::string>{"\0;b=2"s});
}

}  // namespace
