/*
 * Plays one mission against one module and turns the outcome into printed output and an exit
 * status. RunAndPrint does a single run: it builds printer and host, reads the mission, prints the
 * note warnings, hands over to RunMissionOn and closes with the printer's End. RunMissionCommand
 * calls it directly or, given an earlier output, runs it into a buffer as records, compares those
 * with the earlier lines and only then writes to the caller's stream. The module's declarations
 * are looked up once per run and feed both the note warnings and the report's list of classes
 * without "Sim".
 */
#include "tools/brackle-sim/run_command.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tools/brackle-sim/common/mission_error.h"
#include "tools/brackle-sim/common/exit_status.h"
#include "tools/brackle-sim/note/note_run_warnings.h"
#include "tools/brackle-sim/output/run_compare.h"
#include "tools/brackle-sim/run/runner.h"
#include "host/engine_text.h"
#include "sim/host.h"
#include "sim/loader.h"
#include "tools/brackle-sim/common/json_lines.h"
#include "tools/brackle-sim/output/timeline_output.h"

namespace brackle_sim {

namespace {

// The declarations of the module the run is on: those of the module linked
// into the program, or those its file carries; none when it carries none
// or cannot be read (the run itself says why a module cannot be loaded).
std::optional<ModuleDeclarations> DeclarationsOfModule(const ModuleSource& module) {
    // Declarations that were supplied win, even for a module opened from a file. A linked module
    // without them yields none, since there is no file to read them from.
    if (module.linkedDeclarations != nullptr) return *module.linkedDeclarations;
    if (module.linked != nullptr) return std::nullopt;
    ModuleDeclarations read;
    std::string ignored;
    if (!ReadModuleDeclarations(module.path, &read, &ignored)) return std::nullopt;
    return read;
}

// The classes that declare they handle no "Sim" (see RunReport).
std::vector<std::string> ClassesWithoutSim(const std::optional<ModuleDeclarations>& declarations) {
    std::vector<std::string> quiet;
    // Unknown declarations give an empty list, the same result as when every class handles "Sim".
    if (!declarations) return quiet;
    for (const ClassDeclaration& declared : declarations->classes) {
        // The message name is compared without regard to case; a class that declares no messages
        // at all is listed too.
        const bool handlesSim = std::any_of(declared.messages.begin(), declared.messages.end(),
                                            [](const std::string& name) { return EqualNoCase(name, "Sim"); });
        if (!handlesSim) quiet.push_back(declared.className);
    }
    return quiet;
}

// The notes' warnings of the mission, as text lines or one record each.
void PrintNoteWarnings(std::ostream& out, bool json, sim::SimHost& host, const Mission& mission,
                       const std::optional<ModuleDeclarations>& declarations) {
    for (const MissionNoteWarnings& note :
         MissionNoteWarningsOf(host, mission, declarations ? &*declarations : nullptr)) {
        if (json) {
            WriteJsonLine(out, OrderedJson{{"kind", "note-warnings"},
                                           {"objects", note.objects},
                                           {"note", note.note},
                                           {"warnings", note.warnings},
                                           {"lines", note.lines}});
        } else {
            for (const std::string& line : note.lines) out << line << "\n";
        }
    }
}

}  // namespace

namespace {

int RunAndPrint(const MissionReadFunction& read, const std::string& missionName, const ModuleSource& module, bool json,
                std::ostream& out, std::ostream& err, Wording wording);

}  // namespace

int RunMissionCommand(const MissionReadFunction& read, const std::string& missionName, const ModuleSource& module,
                      bool json, std::ostream& out, std::ostream& err, Wording wording, const std::string* earlier,
                      const std::string& earlierName) {
    if (earlier == nullptr) return RunAndPrint(read, missionName, module, json, out, err, wording);
    std::vector<std::string> before;
    std::string why;
    // The earlier output is checked before the run, so an unusable one throws without the mission
    // being played.
    if (!ComparableLines(*earlier, &before, &why)) throw MissionError("", why).InFile(earlierName);
    // The run as records; their lines are its text form (run_text.h).
    ComparedRun records;
    // Records are asked for whatever `json` says, because the comparison works on them. They
    // collect in `records`, so `out` receives nothing until the run and the comparison are over;
    // `err` is still written to directly.
    const int status = RunAndPrint(read, missionName, module, true, records, err, wording);
    const std::string run = records.Text();
    std::vector<std::string> after;
    // These records were produced by this program, so failing to read them back is an internal
    // error and not a MissionError.
    if (!records.Lines(&after, &why)) throw std::logic_error("this run's records: " + why);
    const RunComparison comparison = CompareRuns(before, after, earlierName);
    if (json) {
        out << run;
        WriteJsonLine(out,
                      OrderedJson{{"kind", "compare"},
                                  {"against", earlierName},
                                  {"same", comparison.removed == 0 && comparison.added == 0 && !comparison.tooMany},
                                  {"removed", comparison.removed},
                                  {"added", comparison.added},
                                  {"lines", comparison.lines}});
    } else {
        std::istringstream in(run);
        // Rebuilds the text form from the records: each one's "lines" are printed in order, and a
        // record without that field adds nothing. The parser is told not to throw, so an
        // unparsable line is skipped as well.
        for (std::string line; std::getline(in, line);) {
            const OrderedJson record = OrderedJson::parse(line, nullptr, false);
            if (record.is_discarded() || !record.contains("lines")) continue;
            for (const auto& text : record["lines"]) out << text.get<std::string>() << "\n";
        }
        for (const std::string& line : comparison.lines) out << line << "\n";
    }
    // The status is the run's own; differences from the earlier run do not change it.
    return status;
}

namespace {

int RunAndPrint(const MissionReadFunction& read, const std::string& missionName, const ModuleSource& module, bool json,
                std::ostream& out, std::ostream& err, Wording wording) {
    // Made before the host, so it outlives every event the host records.
    const std::unique_ptr<RunPrinter> printer = json ? MakeJsonLinesPrinter(out) : MakeTextPrinter(out);
    sim::SimHost host;
    Mission mission = read(host);
    const std::optional<ModuleDeclarations> declarations = DeclarationsOfModule(module);
    RunReport report;
    if (module.linked != nullptr) {
        if (wording == Wording::kCommandLine) PrintVersionLine(out, json, "");
        PrintNoteWarnings(out, json, host, mission, declarations);
        const std::unique_ptr<sim::LoadedModule> library = sim::LoadedModule::Linked(module.linked);
        report = RunMissionOn(mission, host, *library, "the module", *printer);
    } else {
        // The version comes from the bytes the loader read, not a second reading.
        std::unique_ptr<sim::LoadedModule> library = OpenModule(module.path, host);
        // The module is already open here, so a load failure has thrown before the version line is
        // written.
        if (wording == Wording::kCommandLine) PrintVersionLine(out, json, library->Version());
        PrintNoteWarnings(out, json, host, mission, declarations);
        report = RunMissionOn(mission, host, *library, module.path, *printer);
        // RunMissionOn has released its scripts and module reference by the time it returns, so
        // the library can be closed before the end of the run is printed.
        library.reset();
    }
    // RunMissionOn leaves this field to its caller; it has to be filled before End receives the
    // report.
    report.classesWithoutSim = ClassesWithoutSim(declarations);
    printer->End(report, host);
    // Ends the streaming that RunMissionOn started. When an exception skips this line, the
    // declaration order still destroys the host before the printer.
    host.timeline.StreamTo(nullptr);
    out.flush();
    // A stopped run is reported ahead of the ledger: it returns kExitBadInput even if the module
    // leaked as well.
    if (!report.stopReason.empty()) {
        err << (wording == Wording::kCommandLine ? "brackle-sim: " : "") << missionName << ": " << report.stopReason
            << "\n";
        return kExitBadInput;
    }
    return host.ledger.Balanced() ? kExitSuccess : kExitLeaked;
}

}  // namespace

}  // namespace brackle_sim
