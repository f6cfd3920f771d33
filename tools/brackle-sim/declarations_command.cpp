/*
 * Shows the declarations of one module file as plain lines or as a single JSON record.
 * RunDeclarationsCommand finishes the whole read before it prints, so a failed read writes nothing
 * to `out` and puts its reason on `err`. PrintDeclarations needs only the finished structure and
 * opens no file.
 */
#include "tools/brackle-sim/declarations_command.h"

#include "tools/brackle-sim/common/exit_status.h"
#include "tools/brackle-sim/common/json_lines.h"

namespace brackle_sim {

namespace {

OrderedJson ClassRecord(const ClassDeclaration& d) {
    // An array from the start, so a class without parameters still gives a list.
    OrderedJson params = OrderedJson::array();
    for (const DeclaredParam& p : d.params) {
        params.push_back(
            OrderedJson{{"name", p.name}, {"reader", p.reader}, {"default", p.defaultValue}, {"meaning", p.meaning}});
    }
    OrderedJson quests = OrderedJson::array();
    for (const DeclaredQuest& q : d.quests) {
        quests.push_back(OrderedJson{
            {"name", q.name}, {"tested", q.tested}, {"read", q.read}, {"written", q.written}, {"meaning", q.meaning}});
    }
    return OrderedJson{{"class", d.className}, {"params", params}, {"quests", quests}, {"messages", d.messages}};
}

}  // namespace

void PrintDeclarations(std::ostream& out, const ModuleDeclarations& declarations, bool json) {
    // The empty class list asks for every class, declaring or not. The lines are made before the
    // branch because the JSON record carries them too.
    const std::vector<std::string> lines = DeclarationLines(declarations, {});
    if (!json) {
        for (const std::string& line : lines) out << line << "\n";
        return;
    }
    OrderedJson classes = OrderedJson::array();
    // Names go into the record as they are; only the text in "lines" has them quoted for display.
    for (const ClassDeclaration& d : declarations.classes) classes.push_back(ClassRecord(d));
    WriteJsonLine(out, OrderedJson{{"kind", "declarations"},
                                   {"carried", declarations.carried},
                                   {"classes", classes},
                                   {"undeclared", declarations.undeclared},
                                   {"lines", lines}});
}

int RunDeclarationsCommand(const std::string& path, bool json, std::ostream& out, std::ostream& err) {
    ModuleDeclarations declarations;
    std::string error;
    if (!ReadModuleDeclarations(path, &declarations, &error)) {
        err << "brackle-sim: " << path << ": " << error << "\n";
        return kExitBadInput;
    }
    PrintDeclarations(out, declarations, json);
    return kExitSuccess;
}

}  // namespace brackle_sim
