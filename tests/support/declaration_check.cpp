/*
 * Runs a class while two records are kept, of quest variables asked and of note parameters read,
 * and turns each use outside its declaration into a line of text. CheckReadsAgainstDeclaration
 * resets both records, calls the driver and collects them; UndeclaredReads then compares them with
 * the declaration without touching a host. An empty list speaks only for what the driver made the
 * class do, not for code it never reached.
 */
#include "tests/support/declaration_check.h"

#include <algorithm>

#include "host/engine_text.h"
#include "sim/host.h"
#include "sim/services/quest_srv.h"

namespace {

// Ignores letter case in the name and gives the first match, a pointer into the declaration's own
// array; null when no entry matches.
const sNoteParamDecl* FindParam(const sScriptDeclaration& declaration, const std::string& name) {
    for (size_t i = 0; i < declaration.paramCount; ++i) {
        if (EqualNoCase(declaration.params[i].name, name)) return &declaration.params[i];
    }
    return nullptr;
}

// Compares names exactly, unlike FindParam: "Door" does not match a declared "door".
const sQuestVarDecl* FindQuest(const sScriptDeclaration& declaration, const std::string& name) {
    for (size_t i = 0; i < declaration.questCount; ++i) {
        if (name == declaration.quests[i].name) return &declaration.quests[i];
    }
    return nullptr;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::vector<std::string> UndeclaredReads(const std::string& className, const sScriptDeclaration& declaration,
                                         const sObservedReads& seen, const std::vector<int>& objects) {
    std::vector<std::string> lines;
    if (!declaration.declared) {
        lines.push_back(className + " declares nothing: declare what it reads and writes beside the class");
        return lines;
    }
    for (const param_read_log::sRead& read : seen.params.reads) {
        // Reads on other objects are passed over, so an empty `objects` silences the whole
        // parameter half.
        if (std::find(objects.begin(), objects.end(), read.obj) == objects.end()) continue;
        const std::string reader = read.reader;
        // An "exists" read fits whatever reader is declared; other readers must equal the declared
        // word.
        const sNoteParamDecl* param = FindParam(declaration, read.name);
        if (param == nullptr) {
            lines.push_back(className + " reads note parameter " + Quoted(read.name) + " (" + reader +
                            ") but does not declare it");
        } else if (reader != "exists" && reader != ParamReaderWord(param->reader)) {
            lines.push_back(className + " reads note parameter " + Quoted(read.name) + " as " + reader +
                            " but declares it read as " + ParamReaderWord(param->reader));
        }
    }
    const struct {
        uint8_t asked;
        uint8_t declared;
        const char* verb;
    } kUses[] = {{sim::SimQuestSrv::kAskedTested, kQuestTested, "tests"},
                 {sim::SimQuestSrv::kAskedRead, kQuestRead, "reads"},
                 {sim::SimQuestSrv::kAskedWritten, kQuestWritten, "writes"}};
    for (const auto& [name, asked] : seen.quests) {
        const std::vector<std::string>& fromNotes = seen.params.questsFromNotes;
        if (std::find(fromNotes.begin(), fromNotes.end(), name) != fromNotes.end()) continue;
        const sQuestVarDecl* quest = FindQuest(declaration, name);
        for (const auto& use : kUses) {
            // Each use is judged alone: a variable tested and read but declared with kQuestRead
            // only gives one line, ending in "that"; an undeclared one gives a line per use,
            // ending in "it".
            if ((asked & use.asked) == 0 || (quest != nullptr && (quest->uses & use.declared) != 0)) continue;
            lines.push_back(className + " " + use.verb + " quest variable " + Quoted(name) + " but does not declare " +
                            (quest == nullptr ? "it" : "that"));
        }
    }
    return lines;
}

std::vector<std::string> CheckReadsAgainstDeclaration(sim::SimHost& host, const std::string& className,
                                                      const sScriptDeclaration& declaration,
                                                      const std::vector<int>& objects,
                                                      const std::function<void()>& drive) {
    sim::SimQuestSrv* quests = host.Service<sim::SimQuestSrv>();
    if (quests != nullptr) quests->asked.clear();
    param_read_log::Start();
    drive();
    sObservedReads seen;
    seen.params = param_read_log::Stop();
    if (quests != nullptr) seen.quests = quests->asked;
    std::vector<std::string> lines = UndeclaredReads(className, declaration, seen, objects);
    // Without counting, the parameter half finds nothing; this line keeps the result from being
    // empty and passing as a success.
    if (!param_read_log::Available()) {
        lines.push_back("this build does not count note parameter reads (NDEBUG): run the check in a debug build");
    }
    return lines;
}
