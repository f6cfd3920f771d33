// The web page's way into the C++: the functions the page calls, each
// giving back JSON lines, the same records as "brackle-sim --json" and
// "brackle-sim note --json" for the same input (the same functions make
// them). The module is linked into the page and reached only through its
// entry point, ScriptModuleInit, handed to the runner as a loaded
// library's would be.
//
// The page ends each answer with a record the command line does not print,
// because the command line says it with its exit status and standard error:
//   {"kind":"exit","status":N,"stderr":"...","line":L,"column":C,"path":P,"lines":[...]}
// status as brackle-sim's exit status; stderr what brackle-sim would have
// written there (without the final newline), in the page's wording: without
// the program's name in front; for the page's editor, line and column when
// the mission's error names a place in its text, path when it names a place
// in its JSON ("objects[0].scripts[1]"; "" for the mission as a whole), each
// read from the error's own fields, and for an error at a path of the
// mission given, line and column of where that path's value starts in its
// text (json_path_place.h; only here: the message keeps its words); lines,
// the message's lines as the page shows them.
//
// The page's wording throughout: no version line in a run (the page shows
// its version once), no program name before a message.
//
// Each answer is kept until the next call; the page copies it at once,
// its length in bytes from brackle_answer_length (so the page reads it in
// one step, with no scan for its end).
#include <emscripten/emscripten.h>

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "module/declarations.h"
#include "module/entry_point.h"
#include "tools/brackle-sim/common/mission_error.h"
#include "tools/brackle-sim/common/script_declarations.h"
#include "tools/brackle-sim/mission/json_path_place.h"
#include "tools/brackle-sim/mission/mission_reader.h"
#include "tools/brackle-sim/common/exit_status.h"
#include "tools/brackle-sim/common/json_lines.h"
#include "tools/brackle-sim/note/note_explain.h"
#include "tools/brackle-sim/note/note_object_scripts.h"
#include "tools/brackle-sim/note/note_object_view.h"
#include "tools/brackle-sim/run_command.h"
#include "host/com_ref.h"
#include "sim/host.h"
#include "sim/loader.h"

namespace {

std::string g_answer;

// An output stream's buffer that is the answer itself: what is written
// lands in g_answer, with no copy of it made at the end (the answer of a
// run of many scripted objects runs to tens of megabytes).
class AnswerBuffer : public std::streambuf {
public:
    // REQUIRES: `into` outlives the buffer.
    explicit AnswerBuffer(std::string* into) : into_(into) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        into_->push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        into_->append(text, static_cast<std::size_t>(count));
        return count;
    }

private:
    std::string* into_;
};

// What the linked module's classes declare, read once from the very text
// its file would carry (module/declarations.h); null when it is damaged.
const brackle_sim::ModuleDeclarations* LinkedDeclarations() {
    static const std::optional<brackle_sim::ModuleDeclarations> declarations = [] {
        size_t size = 0;
        const char* text = ModuleDeclarationText(&size);
        brackle_sim::ModuleDeclarations read;
        std::string ignored;
        return brackle_sim::ParseDeclarationText(text, size, &read, &ignored)
                   ? std::optional<brackle_sim::ModuleDeclarations>(read)
                   : std::nullopt;
    }();
    return declarations ? &*declarations : nullptr;
}

// The name the object view's mission goes by in its messages, as if the
// command line were given it as this file.
const char* const kObjectViewMission = "mission.json";

// The mission an answer reads, for placing its errors: its text and the
// name its errors carry.
struct GivenMission {
    const std::string* text = nullptr;
    const std::string* file = nullptr;
};

void AppendExit(std::ostream& out, int status, std::string stderrText,
                const std::optional<brackle_sim::MissionError>& error, GivenMission mission) {
    while (!stderrText.empty() && stderrText.back() == '\n') stderrText.pop_back();
    nlohmann::ordered_json line{{"kind", "exit"}, {"status", status}, {"stderr", stderrText}};
    if (error && error->Line() != 0) {
        line["line"] = error->Line();
        line["column"] = error->Column();
    } else if (error && error->HasPath() && mission.text != nullptr && error->File() == *mission.file) {
        if (const auto place = brackle_sim::PlaceOfJsonPath(*mission.text, error->Path())) {
            line["line"] = place->line;
            line["column"] = place->column;
        }
    }
    if (error && error->HasPath()) line["path"] = error->Path();
    std::vector<std::string> lines;
    std::istringstream text(stderrText);
    for (std::string one; std::getline(text, one);) lines.push_back(one);
    line["lines"] = lines;
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

// Runs `work` as brackle-sim's main does, what it throws turned into the
// exit record's status and message (a message for bad input as it is, with
// no program name before it); an error of `mission` placed in its text.
template <typename Work>
const char* Answer(Work work, GivenMission mission = {}) {
    g_answer.clear();
    AnswerBuffer buffer(&g_answer);
    std::ostream out(&buffer);
    std::ostringstream err;
    std::optional<brackle_sim::MissionError> error;
    const int status = brackle_sim::ExitStatusOf(
        "", err, [&] { return work(out, err); }, &error);
    AppendExit(out, status, err.str(), error, mission);
    return g_answer.c_str();
}

// The run of brackle_run and brackle_run_compare: `text` named `name` on
// the module linked into the page, compared with `earlier` when given.
const char* RunLinked(const std::string& text, const std::string& file, const std::string* earlier) {
    return Answer(
        [&](std::ostream& out, std::ostream& err) {
            brackle_sim::ModuleSource module;
            module.linked = &ScriptModuleInit;
            module.linkedDeclarations = LinkedDeclarations();
            const brackle_sim::MissionReadFunction read = [&](sim::SimHost& host) {
                return brackle_sim::ReadMissionText(text, file, host);
            };
            return brackle_sim::RunMissionCommand(read, file, module, true, out, err, brackle_sim::Wording::kPage,
                                                  earlier, "the previous run");
        },
        GivenMission{&text, &file});
}

}  // namespace

extern "C" {

// "brackle-sim --version": the version of brackle-sim and of the module
// code the page carries (one build: the same).
EMSCRIPTEN_KEEPALIVE const char* brackle_version() { return BRACKLE_VERSION; }

// The length in bytes of the last answer (the text the last call gave back).
EMSCRIPTEN_KEEPALIVE std::size_t brackle_answer_length() { return g_answer.size(); }

// "brackle-sim MISSION --json" for the mission text: `length` bytes at
// `mission` (any bytes, NUL too, as a file holds them), named `name` in
// messages. REQUIRES: `name` is NUL-terminated UTF-8.
EMSCRIPTEN_KEEPALIVE const char* brackle_run(const char* mission, int length, const char* name) {
    return RunLinked(std::string(mission, static_cast<std::size_t>(length)), name, nullptr);
}

// "brackle-sim MISSION --json --compare EARLIER" for the mission text as
// brackle_run takes it and `earlierLength` bytes at `earlier`: the records
// of the previous run the page kept (its answer as given, exit record
// too): the run's records, then the "compare" record of what changed
// (output/run_compare.h), so the page only lays them out.
EMSCRIPTEN_KEEPALIVE const char* brackle_run_compare(const char* mission, int length, const char* earlier,
                                                     int earlierLength, const char* name) {
    const std::string before(earlier, static_cast<std::size_t>(earlierLength));
    return RunLinked(std::string(mission, static_cast<std::size_t>(length)), name, &before);
}

// "brackle-sim note [--mission NAME] --json NOTE", the note the
// `noteLength` bytes at `note` (a NUL among them kept, as a note property
// holds it), the mission the `missionLength` bytes at `mission` (none:
// 0). REQUIRES: `name` is NUL-terminated UTF-8.
EMSCRIPTEN_KEEPALIVE const char* brackle_explain(const char* note, int noteLength, const char* mission,
                                                 int missionLength, const char* name) {
    const std::string text(note, static_cast<std::size_t>(noteLength));
    const std::string missionText(mission, static_cast<std::size_t>(missionLength));
    const std::string file(name);
    return Answer(
        [&](std::ostream& out, std::ostream&) {
            brackle_sim::MissionReadFunction read;
            if (!missionText.empty()) {
                read = [&](sim::SimHost& host) { return brackle_sim::ReadMissionText(missionText, file, host); };
            }
            brackle_sim::ExplainNote(text, file, read, true, out, brackle_sim::NoteWording::kPage,
                                     LinkedDeclarations());
            return 0;
        },
        GivenMission{&missionText, &file});
}

// "brackle-sim note --mission mission.json --object OBJECT [NAME]" for the
// mission text (`length` bytes at `mission`): how the module finds NAME for
// OBJECT (an id or a name), as brackle-sim prints it, in one record
//   {"kind":"lookup","lines":[...]}
// (the command's text form, line by line, from the functions the command
// prints), then the exit record. REQUIRES: `object` and `name` are
// NUL-terminated UTF-8 (`name` empty: left off the command line).
EMSCRIPTEN_KEEPALIVE const char* brackle_lookup(const char* mission, int length, const char* object, const char* name) {
    const std::string text(mission, static_cast<std::size_t>(length));
    const std::string objectText(object);
    const std::optional<std::string> asked = name[0] != '\0' ? std::optional<std::string>(name) : std::nullopt;
    return Answer([&](std::ostream& out, std::ostream&) {
        sim::SimHost host;
        brackle_sim::MissionScripts scripts;
        const brackle_sim::MissionReadFunction read = [&](sim::SimHost& into) {
            brackle_sim::Mission read = brackle_sim::ReadMissionText(text, kObjectViewMission, into);
            scripts = brackle_sim::ScriptsOfMission(read);
            return read;
        };
        const int obj = brackle_sim::ReadMissionObject(host, read, objectText);
        // The object's own note read as its scripts declare, as the command line prints it after the lookups.
        const std::vector<std::string> own =
            asked ? std::vector<std::string>{}
                  : brackle_sim::ObjectNoteReadingLines(host, scripts.On(obj), obj, LinkedDeclarations());
        const brackle_sim::ModuleDeclarations none;
        const brackle_sim::ScriptsInView inView = brackle_sim::ScriptsOnObject(
            host.world, LinkedDeclarations() != nullptr ? *LinkedDeclarations() : none, scripts.On(obj), obj);
        std::vector<std::string> lines =
            brackle_sim::ObjectLookupLines(host, obj, asked, brackle_sim::Wording::kPage, &inView);
        lines.insert(lines.end(), own.begin(), own.end());
        brackle_sim::WriteJsonLine(out, brackle_sim::OrderedJson{{"kind", "lookup"}, {"lines", lines}});
        return 0;
    });
}

// The objects of the mission text (`length` bytes at `mission`) for the
// page's object picker, as PrintObjectsJson writes them, then the exit
// record (a mission that cannot be read: its message).
EMSCRIPTEN_KEEPALIVE const char* brackle_objects(const char* mission, int length) {
    const std::string text(mission, static_cast<std::size_t>(length));
    return Answer([&](std::ostream& out, std::ostream&) {
        sim::SimHost host;
        brackle_sim::ReadMissionText(text, kObjectViewMission, host);
        brackle_sim::PrintObjectsJson(out, host.world);
        return 0;
    });
}

// The check of a mission as it is typed: the mission text (`length` bytes
// at `mission`, named `name` in messages) read by the mission reader, and
// the names a designer completes from: {"kind":"class","name"} for each
// script class the module offers (whatever the mission), then, when it
// reads, its objects (as PrintObjectsJson writes them) and
// {"kind":"flavor","name"} for each link flavor of its world, the engine's
// among them; last the exit record, a reader's error placed in the text.
// REQUIRES: `name` is NUL-terminated UTF-8.
EMSCRIPTEN_KEEPALIVE const char* brackle_check(const char* mission, int length, const char* name) {
    const std::string text(mission, static_cast<std::size_t>(length));
    const std::string file(name);
    return Answer(
        [&](std::ostream& out, std::ostream&) {
            {
                sim::SimHost bare;
                const std::unique_ptr<sim::LoadedModule> library = sim::LoadedModule::Linked(&ScriptModuleInit);
                IScriptModule* raw = nullptr;
                const int accepted = library->Init(bare, "Brackle", &raw);
                const cComRef<IScriptModule> module(raw);
                if (accepted == 1 && module) {
                    for (const sim::OfferedClass& offered : sim::LoadedModule::Classes(module.get())) {
                        brackle_sim::WriteJsonLine(
                            out, brackle_sim::OrderedJson{{"kind", "class"}, {"name", offered.className}});
                    }
                }
            }
            sim::SimHost host;
            brackle_sim::ReadMissionText(text, file, host);
            brackle_sim::PrintObjectsJson(out, host.world);
            for (const sim::World::Flavor& flavor : host.world.flavorsByNumber) {
                brackle_sim::WriteJsonLine(out, brackle_sim::OrderedJson{{"kind", "flavor"}, {"name", flavor.name}});
            }
            return 0;
        },
        GivenMission{&text, &file});
}

}  // extern "C"
