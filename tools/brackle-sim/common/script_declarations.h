// What a module's script classes declare they read and write, as the tools
// know it: read from the declaration text a module carries (its section
// BRACKLE_DECLARATION_SECTION, laid out by script/declaration.h), whether
// from a module file on disk or from the module linked into the program,
// and the one producer of the lines that show it.
//
// The text is read by a bounded reader over its named records: every
// record must be one the form names, with its fields; a damaged text is
// refused with the line it fails at, never half used.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_SCRIPT_DECLARATIONS_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_SCRIPT_DECLARATIONS_H

#include <cstddef>
#include <string>
#include <vector>

namespace brackle_sim {

struct DeclaredParam {
    std::string name;
    std::string reader;  // "text", "integer", "float", "boolean", "time", "colour", "object", "list"
    std::string defaultValue;
    std::string meaning;
};

struct DeclaredQuest {
    std::string name;
    bool tested = false;
    bool read = false;
    bool written = false;
    std::string meaning;
};

struct ClassDeclaration {
    std::string className;
    std::vector<DeclaredParam> params;
    std::vector<DeclaredQuest> quests;
    std::vector<std::string> messages;
};

struct ModuleDeclarations {
    // False: the module carries no declaration text (one built before
    // declarations were, or a programmer's own that has none).
    bool carried = false;
    std::vector<ClassDeclaration> classes;  // the classes that declare, in table order
    std::vector<std::string> undeclared;    // the classes of the table that declare nothing, in table order

    // The declaration of `className` (without regard to letter case, as the
    // engine finds a class), or null when it declares nothing.
    const ClassDeclaration* Find(const std::string& className) const;
};

// Reads the declaration text `data` (`size` bytes; a NUL ends it early).
// False with the reason in *error for a text that is not the form.
bool ParseDeclarationText(const char* data, std::size_t size, ModuleDeclarations* out, std::string* error);

// The declarations the module file at `path` carries: read from its bytes
// alone (nothing is loaded). A module without the section gives
// `carried` false. False with a reason for a file that cannot be read, is no
// module, or holds a damaged text.
bool ReadModuleDeclarations(const std::string& path, ModuleDeclarations* out, std::string* error);

// The lines that show the declarations of `classes` (the class names of the
// module's table, in order; empty: the classes that declare). Each class:
// its head line and one line per parameter, quest variable and message, or
// the line that says it declares nothing.
std::vector<std::string> DeclarationLines(const ModuleDeclarations& declarations,
                                          const std::vector<std::string>& classes);

// "tested, read" for the uses of a quest variable.
std::string QuestUsesText(const DeclaredQuest& quest);

// The one line of a parameter, without indent: "Delay: time, default
// 1000 (how long the lift waits)".
std::string DeclaredParamText(const DeclaredParam& param);

}  // namespace brackle_sim

#endif
