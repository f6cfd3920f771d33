/*
 * Turns the command line into an Options value, and works out where the module lies when none is
 * named. Parsing is a single pass from left to right; bad input leaves by std::invalid_argument,
 * so a returned Options has passed the checks. Module paths given by the user go through
 * ModuleFilePath, while the default path is built separately from the running program's own
 * folder.
 */
#include "tools/brackle-sim/run/options.h"

#include <filesystem>
#include <stdexcept>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace brackle_sim {

namespace {

// The module is a file: a bare name ("Brackle.so") is the file in the
// current folder, never a library looked up on the system's search path.
// (POSIX searches only for a name without a slash; Windows searches for
// any relative path, so there it is made absolute.)
std::string ModuleFilePath(const std::string& given) {
    if (given.empty()) throw std::invalid_argument("--module needs the path of a module");
#if defined(_WIN32)
    // The error_code form reports failure here instead of throwing; the path is then used as it
    // was given.
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(given, failed);
    return failed ? given : absolute.string();
#else
    // "lib/Brackle.so" is kept as it is, while "Brackle.so" becomes "./Brackle.so".
    if (given.find('/') != std::string::npos) return given;
    return "./" + given;
#endif
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--compare") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                throw std::invalid_argument("--compare needs the file of an earlier run's --json output");
            }
            // Stepping i past the value keeps the loop from reading it again as the mission file.
            options.compareFile = argv[++i];
        } else if (argument == "--declarations") {
            options.declarations = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--module") {
            if (i + 1 >= argc) throw std::invalid_argument("--module needs the path of a module");
            options.modulePath = ModuleFilePath(argv[++i]);
        } else if (argument.rfind("--module=", 0) == 0) {
            // 9 is the length of "--module="; with nothing after it, ModuleFilePath gets an empty
            // text and throws.
            options.modulePath = ModuleFilePath(argument.substr(9));
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone "-" is too short to count as an option and is taken as the mission's file
            // name.
            throw std::invalid_argument("unknown option " + argument);
        } else if (!options.missionFile.empty()) {
            throw std::invalid_argument("one mission at a time (got " + options.missionFile + " and " + argument + ")");
        } else {
            options.missionFile = argument;
        }
    }
    // Checked after the loop, so --help, --version or --declarations excuses a missing mission
    // wherever it stands. An empty argument leaves missionFile empty and so counts as no mission.
    if (options.missionFile.empty() && !options.help && !options.version && !options.declarations)
        throw std::invalid_argument("no mission file given");
    return options;
}

std::string UsageText() {
    return "usage: brackle-sim MISSION [--module PATH] [--json]\n"
           "  Loads the script module, builds the mission described in the JSON file\n"
           "  MISSION, plays its events and prints what the engine would have shown\n"
           "  and done. Exit status: 0 success, 1 the module leaked references or\n"
           "  host memory, 2 bad command line, mission or module, 3 internal fault.\n"
           "  --module PATH  the module file to load, relative to the current folder\n"
           "                 (default: the one beside this program)\n"
           "  --json         one JSON object per line instead of text\n"
           "  --compare EARLIER.json  then what changed since an earlier run, whose\n"
           "                 --json output EARLIER.json holds (timeline lines and end)\n"
           "       brackle-sim [--module PATH] --declarations [--json]\n"
           "  Prints what each script class of the module declares it reads and writes\n"
           "  (note parameters, quest variables, messages), read from the module file.\n"
           "       brackle-sim --version\n"
           "  Prints which brackle-sim this is.\n"
           "       brackle-sim note 'TEXT'\n"
           "       brackle-sim note --mission FILE --object OBJECT NAME\n"
           "  Shows a design note as the module reads it, or where a parameter comes from.\n";
}

namespace {

#if defined(_WIN32)
const char* const kModuleFileName = "Brackle.osm";
#else
const char* const kModuleFileName = "Brackle.so";
#endif

std::string DirectoryOf(const std::string& path) {
    // Both separators are accepted on either platform. "bin/brackle-sim" gives "bin", a bare name
    // gives ".", and "/brackle-sim" gives an empty text, to which the caller adds "/".
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

std::string DefaultModulePath(const char* argv0) {
    std::string program = argv0 != nullptr ? argv0 : "";
#if !defined(_WIN32)
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no terminating NUL, so the text is taken by its length. When it fails (-1),
    // program keeps argv0.
    if (length > 0) program.assign(buffer, static_cast<std::size_t>(length));
#endif
    return DirectoryOf(program) + "/" + kModuleFileName;
}

}  // namespace brackle_sim
