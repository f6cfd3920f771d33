/*
 * Runs the `note` command, from its argument list to an exit status. RunNoteCommand sorts the
 * arguments into one of two forms and loads the module declarations, then hands both to a form
 * function. The text form explains a note given as text or read from a file; the mission form
 * looks up an object's parameters in a mission. Results go to `out`, while refusals and caught
 * read failures go to `err` with kExitBadInput. The form functions report failure by throwing, and
 * RunNoteCommand turns NoteFileError and MissionError into messages.
 */
#include "tools/brackle-sim/note_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <ostream>
#include <vector>

#include "sim/host.h"
#include "tools/brackle-sim/common/display_quote.h"
#include "tools/brackle-sim/common/exit_status.h"
#include "tools/brackle-sim/common/json_lines.h"
#include "tools/brackle-sim/common/mission_error.h"
#include "tools/brackle-sim/mission/mission_reader.h"
#include "tools/brackle-sim/note/note_declared.h"
#include "tools/brackle-sim/note/note_explain.h"
#include "tools/brackle-sim/note/note_object_scripts.h"
#include "tools/brackle-sim/note/note_object_view.h"
#include "tools/brackle-sim/run/options.h"

namespace brackle_sim {

namespace {

// A note file's bytes, all of them ("-": standard input). Throws
// NoteFileError with the reason when it cannot be read.
struct NoteFileError {
    // Holds the cause alone, without the file's name: RunNoteCommand puts the name in front when
    // it catches this. The struct derives from nothing, so a handler for std::exception would not
    // take it.
    std::string reason;
};

// The name "-" is compared before the file system is asked, so a real file of that name has to be
// given as "./-". Empty input is no error and gives an empty note.
std::string ReadNoteFile(const std::string& file) {
    if (file == "-") {
        // Stream-buffer iterators keep blanks and line ends, which `>>` would skip. The extra
        // parentheses around the first argument stop the line from being parsed as a function
        // declaration.
        std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        if (std::cin.bad()) throw NoteFileError{"cannot read it"};
        return text;
    }
    // Passing an error_code picks the overload that does not throw. For a missing path the folder
    // test is then simply false, and the open below reports the cause.
    std::error_code ignored;
    // A folder opens as an empty stream on some systems; say what it is.
    if (std::filesystem::is_directory(file, ignored)) throw NoteFileError{"a folder, not a note file"};
    // Binary mode keeps each byte as stored; text mode on Windows would turn CR LF into LF.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw NoteFileError{std::string("cannot open: ") + std::strerror(errno)};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw NoteFileError{"cannot read the file"};
    return text;
}

// The note on an object of its own (in the mission FILE's world when one
// is given), read by the grammar and by the scripts' typed readers.
int RunTextForm(const std::string& text, const std::string& file, bool json, std::ostream& out, NoteWording wording,
                const ModuleDeclarations* declarations) {
    // Stays an empty function when `file` is empty, which is how ExplainNote is told that there is
    // no mission. The lambda holds `file` by reference, so it must not be kept beyond this call.
    MissionReadFunction read;
    if (!file.empty()) read = [&file](sim::SimHost& host) { return ReadMission(file, host); };
    ExplainNote(text, file, read, json, out, wording, declarations);
    return kExitSuccess;
}

// Where OBJECT's parameter NAME (every name, without one) comes from in
// the mission FILE.
// Without NAME, the object's own note read as the scripts on it declare
// follows (note_object_scripts.h).
int RunMissionForm(const std::string& file, const std::string& objectText, const std::optional<std::string>& name,
                   bool json, std::ostream& out, const ModuleDeclarations* declarations) {
    sim::SimHost host;
    MissionScripts scripts;
    // ReadMissionObject hands back only the object's number, so this wrapper also copies the
    // mission's scripts out as the mission is read. `scripts` is empty until then: each use of
    // scripts.On has to stay after the ReadMissionObject call.
    const MissionReadFunction read = [&file, &scripts](sim::SimHost& into) {
        Mission mission = ReadMission(file, into);
        scripts = ScriptsOfMission(mission);
        return mission;
    };
    const int obj = ReadMissionObject(host, read, objectText);
    // Left empty when a NAME is given, so both output branches below then print the lookup alone.
    const std::vector<std::string> own =
        name ? std::vector<std::string>{} : ObjectNoteReadingLines(host, scripts.On(obj), obj, declarations);
    // ScriptsOnObject is given an object, not a pointer, so an empty set stands in when no
    // declarations were loaded.
    const ModuleDeclarations none;
    const ScriptsInView inView =
        ScriptsOnObject(host.world, declarations != nullptr ? *declarations : none, scripts.On(obj), obj);
    if (json) {
        PrintObjectLookupJson(out, host, obj, name, Wording::kCommandLine, &inView);
        // A separate JSON line after the lookup's own; OrderedJson keeps the keys as written, so
        // "kind" comes first.
        if (!own.empty()) WriteJsonLine(out, OrderedJson{{"kind", "object-note"}, {"object", obj}, {"lines", own}});
    } else {
        for (const std::string& line : ObjectLookupLines(host, obj, name, Wording::kCommandLine, &inView)) {
            out << line << "\n";
        }
        for (const std::string& line : own) out << line << "\n";
    }
    return kExitSuccess;
}

}  // namespace

// A failed read gives nullopt and drops its reason, so a note can still be explained without any
// declarations.
std::optional<ModuleDeclarations> DeclarationsOf(const std::string& path) {
    ModuleDeclarations declarations;
    std::string ignored;
    if (!ReadModuleDeclarations(path, &declarations, &ignored)) return std::nullopt;
    return declarations;
}

bool IsNoteCommand(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "note") == 0; }

std::string NoteUsageText() {
    return "usage: brackle-sim note [--mission FILE] 'TEXT'\n"
           "       brackle-sim note [--mission FILE] --file NOTE-FILE   (- for standard input)\n"
           "       brackle-sim note --mission FILE --object OBJECT [NAME]\n"
           "       brackle-sim note --module PATH ...   (read as that module's classes declare)\n"
           "  Shows a design note's entries exactly as the module reads them, what the\n"
           "  scripts' readers make of each value, and warnings; or where OBJECT's\n"
           "  parameter NAME comes from in a mission (without NAME: every name the notes\n"
           "  of OBJECT give, its own and its ancestors'). --file reads the note from a file,\n"
           "  every byte of it (a note of any size). --json before TEXT: the reading\n"
           "  as JSON lines (\"kind\" first), as the web page shows it. --wording page:\n"
           "  the web page's words, which name no option of this command.\n";
}

// REQUIRES argc >= 2, as IsNoteCommand checks: the argument list starts at argv + 2, past the
// program and the word "note".
int RunNoteCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args(argv + 2, argv + argc);
    // One argument is the note, whatever it looks like ("--x=1" too).
    const std::string besideProgram = DefaultModulePath(argc > 0 ? argv[0] : nullptr);
    // A lone "--json" is therefore a note text, not an option. A lone "--mission" goes on to the
    // loop, which finds no value after it and refuses it.
    if (args.size() == 1 && args[0] != "--help" && args[0] != "--mission") {
        const std::optional<ModuleDeclarations> declarations = DeclarationsOf(besideProgram);
        return RunTextForm(args[0], "", false, out, NoteWording::kCommandLine, declarations ? &*declarations : nullptr);
    }
    if (args.size() == 1 && args[0] == "--help") {
        out << NoteUsageText();
        return kExitSuccess;
    }
    std::string file, object, positional, noteFile, modulePath;
    bool haveFile = false, haveObject = false, havePositional = false, haveNoteFile = false, json = false;
    bool haveModule = false;
    bool haveWording = false;
    NoteWording wording = NoteWording::kCommandLine;
    for (size_t i = 0; i < args.size(); ++i) {
        // Each option is taken once and only with a value after it. A repeat or a missing value
        // fails its branch, falls through to the last one and is reported as unexpected.
        if (args[i] == "--mission" && i + 1 < args.size() && !haveFile) {
            file = args[++i];
            haveFile = true;
        } else if (args[i] == "--module" && i + 1 < args.size() && !haveModule && !args[i + 1].empty()) {
            modulePath = args[++i];
            haveModule = true;
        } else if (args[i] == "--object" && i + 1 < args.size() && !haveObject) {
            object = args[++i];
            haveObject = true;
        } else if (args[i] == "--file" && i + 1 < args.size() && !haveNoteFile) {
            noteFile = args[++i];
            haveNoteFile = true;
        } else if (args[i] == "--wording" && i + 1 < args.size() && !haveWording &&
                   (args[i + 1] == "page" || args[i + 1] == "command-line")) {
            // The branch condition has already checked the word, so anything but "page" here is
            // "command-line".
            wording = args[++i] == "page" ? NoteWording::kPage : NoteWording::kCommandLine;
            haveWording = true;
        } else if (args[i] == "--json" && !json) {
            // Takes no value, so the index is not moved on.
            json = true;
        } else if (!havePositional && args[i].rfind("--", 0) != 0) {
            // Only the first argument that does not start with "--" lands here. It is the note
            // text, or NAME when --object is given, so its meaning is settled after the loop.
            positional = args[i];
            havePositional = true;
        } else {
            err << "brackle-sim note: unexpected argument " << QuoteForDisplay(args[i]) << "\n" << NoteUsageText();
            return kExitBadInput;
        }
    }
    // One note: the text on the command line or a file, never both; the
    // object form names a parameter, not a note.
    const bool oneNote = haveObject ? !haveNoteFile : havePositional != haveNoteFile;
    // Without --object, text and --file together (true != true) are refused, and so is neither
    // (false != false). An empty mission name is refused because RunTextForm would take it as no
    // mission.
    if (!oneNote || (haveFile && file.empty()) || (haveNoteFile && noteFile.empty()) ||
        (haveObject && (object.empty() || !haveFile || haveNoteFile)) || (haveWording && haveObject)) {
        err << "brackle-sim note: give one note text or --file NOTE-FILE (with --mission FILE to read it against a"
               " mission), or --mission FILE --object OBJECT [NAME]\n"
            << NoteUsageText();
        return kExitBadInput;
    }
    const std::optional<ModuleDeclarations> declarations = DeclarationsOf(haveModule ? modulePath : besideProgram);
    // Points into `declarations`, which has to outlive the calls below; null means none were
    // loaded.
    const ModuleDeclarations* declared = declarations ? &*declarations : nullptr;
    try {
        // The file is read in full before RunTextForm starts, so a file that cannot be read leaves
        // `out` untouched.
        if (haveNoteFile) return RunTextForm(ReadNoteFile(noteFile), file, json, out, wording, declared);
        if (!haveObject) return RunTextForm(positional, file, json, out, wording, declared);
        // nullopt asks for every name, whereas an empty NAME argument is still passed on as a
        // name.
        return RunMissionForm(file, object, havePositional ? std::optional<std::string>(positional) : std::nullopt,
                              json, out, declared);
    } catch (const NoteFileError& failure) {
        err << "brackle-sim note: " << (noteFile == "-" ? "standard input" : noteFile) << ": " << failure.reason
            << "\n";
        return kExitBadInput;
    } catch (const MissionError& failure) {
        err << "brackle-sim note: " << failure.what() << "\n";
        return kExitBadInput;
    }
}

}  // namespace brackle_sim
