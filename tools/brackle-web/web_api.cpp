// The web page's way into the C++: three functions the page calls, each
// giving back JSON lines, the same records as "brackle-sim --json" and
// "brackle-sim note --json" for the same input (the same functions make
// them). The module is linked into the page and reached only through its
// entry point, ScriptModuleInit, handed to the runner as a loaded
// library's would be.
//
// The page ends each answer with a record the command line does not print,
// because the command line says it with its exit status and standard error:
//   {"kind":"exit","status":N,"stderr":"...","line":L,"column":C,"path":P}
// status as brackle-sim's exit status; stderr what brackle-sim would have
// written there (without the final newline); for the page's editor, line
// and column when the mission's error names a place in its text, path
// when it names a place in its JSON ("objects[0].scripts[1]"; "" for the
// mission as a whole), each read from the error's own fields.
//
// Each answer is kept until the next call; the page copies it at once.
#include <emscripten/emscripten.h>

#include <exception>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "module/entry_point.h"
#include "tools/brackle-sim/common/mission_error.h"
#include "tools/brackle-sim/mission/mission_reader.h"
#include "tools/brackle-sim/note_command.h"
#include "tools/brackle-sim/common/exit_status.h"
#include "tools/brackle-sim/run_command.h"

namespace {

std::string g_answer;

void AppendExit(std::ostringstream& out, int status, std::string stderrText,
                const std::optional<brackle_sim::MissionError>& error) {
    while (!stderrText.empty() && stderrText.back() == '\n') stderrText.pop_back();
    nlohmann::ordered_json line{{"kind", "exit"}, {"status", status}, {"stderr", stderrText}};
    if (error && error->Line() != 0) {
        line["line"] = error->Line();
        line["column"] = error->Column();
    }
    if (error && error->HasPath()) line["path"] = error->Path();
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

// Runs `work` as brackle-sim's main does, what it throws turned into the
// exit record's status and message. `prefix` starts the message for bad
// input.
template <typename Work>
const char* Answer(const char* prefix, Work work) {
    std::ostringstream out;
    std::ostringstream err;
    std::optional<brackle_sim::MissionError> error;
    const int status = brackle_sim::ExitStatusOf(prefix, err, [&] { return work(out, err); }, &error);
    AppendExit(out, status, err.str(), error);
    g_answer = out.str();
    return g_answer.c_str();
}

}  // namespace

extern "C" {

// "brackle-sim --version": the version of brackle-sim and of the module
// code the page carries (one build: the same).
EMSCRIPTEN_KEEPALIVE const char* brackle_version() { return BRACKLE_VERSION; }

// "brackle-sim MISSION --json" for the mission text `mission`, named
// `name` in messages. REQUIRES: both are NUL-terminated UTF-8.
EMSCRIPTEN_KEEPALIVE const char* brackle_run(const char* mission, const char* name) {
    const std::string text(mission);
    const std::string file(name);
    return Answer("brackle-sim: ", [&](std::ostream& out, std::ostream& err) {
        brackle_sim::ModuleSource module;
        module.linked = &ScriptModuleInit;
        const brackle_sim::MissionReadFunction read = [&](sim::SimHost& host) {
            return brackle_sim::ReadMissionText(text, file, host);
        };
        return brackle_sim::RunMissionCommand(read, file, module, true, out, err);
    });
}

// "brackle-sim note [--mission NAME] --json NOTE", the mission given as
// its text `mission` (empty: none). REQUIRES: NUL-terminated UTF-8.
EMSCRIPTEN_KEEPALIVE const char* brackle_explain(const char* note, const char* mission, const char* name) {
    const std::string text(note);
    const std::string missionText(mission);
    const std::string file(name);
    return Answer("brackle-sim note: ", [&](std::ostream& out, std::ostream&) {
        brackle_sim::MissionReadFunction read;
        if (!missionText.empty()) {
            read = [&](sim::SimHost& host) { return brackle_sim::ReadMissionText(missionText, file, host); };
        }
        brackle_sim::ExplainNote(text, file, read, true, out);
        return 0;
    });
}

}  // extern "C"
