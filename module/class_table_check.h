// The rules every row of a class table keeps, checked on any table given:
// the module's own (at compile time, where the table is defined, and by the
// tests through the module's export) and the bad tables the tests make.
//
// A row is sound when it names the module "Brackle", the engine's base
// class "CustomScript", a factory, and a class name that is not empty and
// that no earlier row gives again without regard to letter case (the
// engine's rule for names, host/engine_text.h): the engine finds a class by
// that name, so two rows "KRBriefing" and "krbriefing" would be one class
// to it, and a wrong base or module name makes the engine ignore the row.
//
// Header only, no state; CheckClassTable is usable in constant expressions.
#ifndef BRACKLE_MODULE_CLASS_TABLE_CHECK_H
#define BRACKLE_MODULE_CLASS_TABLE_CHECK_H

#include <cstdint>
#include <string>
#include <string_view>

#include "host/engine_text.h"
#include "host/records.h"

// The module name every row carries, and the engine's base for scripts.
constexpr const char* kClassTableModuleName = "Brackle";
constexpr const char* kClassTableBaseName = "CustomScript";

// What is wrong with a row, the first problem found in this order.
enum class eClassRowProblem {
    kNone,
    kWrongModule,    // moduleName is not "Brackle"
    kNoClassName,    // className null or empty
    kWrongBase,      // baseClassName is not "CustomScript"
    kNoFactory,      // factory null
    kDuplicateName,  // className equals an earlier row's without regard to case
};

// The first bad row of a table: its index, its problem and, for a
// duplicate, the earlier row it repeats. `problem` kNone: every row is sound.
struct sClassTableFinding {
    uint32_t row = 0;
    eClassRowProblem problem = eClassRowProblem::kNone;
    uint32_t earlierRow = 0;
};

// Whether the check looks at the factories. Where the check runs at
// compile time it cannot: with the sanitizers' -fno-delete-null-pointer-checks
// a function's address is not a constant the compiler may compare with
// null. The table is then checked whole by ClassTableTest and, through the
// module's export, by LoadedModuleTest.
enum class eFactoryCheck { kCheck, kSkip };

// The first bad row among `count` rows at `rows`, or a finding with
// problem kNone. Cost: count^2 / 2 name comparisons (tables are short).
// REQUIRES: `rows` holds `count` rows (may be null when count is 0).
constexpr sClassTableFinding CheckClassTable(const sScrClassEntry* rows, uint32_t count,
                                             eFactoryCheck factories = eFactoryCheck::kCheck) {
    for (uint32_t i = 0; i < count; ++i) {
        const sScrClassEntry& row = rows[i];
        sClassTableFinding finding;
        finding.row = i;
        if (row.moduleName == nullptr || std::string_view(row.moduleName) != kClassTableModuleName) {
            finding.problem = eClassRowProblem::kWrongModule;
        } else if (row.className == nullptr || row.className[0] == '\0') {
            finding.problem = eClassRowProblem::kNoClassName;
        } else if (row.baseClassName == nullptr || std::string_view(row.baseClassName) != kClassTableBaseName) {
            finding.problem = eClassRowProblem::kWrongBase;
        } else if (factories == eFactoryCheck::kCheck && row.factory == nullptr) {
            finding.problem = eClassRowProblem::kNoFactory;
        } else {
            for (uint32_t earlier = 0; earlier < i; ++earlier) {
                const char* other = rows[earlier].className;
                if (other != nullptr && StrEqualNoCase(other, row.className)) {
                    finding.problem = eClassRowProblem::kDuplicateName;
                    finding.earlierRow = earlier;
                    break;
                }
            }
        }
        if (finding.problem != eClassRowProblem::kNone) return finding;
    }
    return sClassTableFinding{};
}

template <uint32_t Count>
constexpr sClassTableFinding CheckClassTable(const sScrClassEntry (&rows)[Count],
                                             eFactoryCheck factories = eFactoryCheck::kCheck) {
    return CheckClassTable(rows, Count, factories);
}

// Stops the build where a table is defined when one of its rows is bad: the
// compiler's message names this template with the row's index and its
// problem as the arguments, e.g. ClassTableRowIsSound<1, kDuplicateName>.
// Use: static_assert(ClassTableRowIsSound<finding.row, finding.problem>());
template <uint32_t Row, eClassRowProblem Problem>
constexpr bool ClassTableRowIsSound() {
    static_assert(Problem == eClassRowProblem::kNone,
                  "a row of the class table is bad: the template arguments above give its index (from 0) and "
                  "its problem (see module/class_table_check.h)");
    return true;
}

// One line that names the bad row and says what is wrong, e.g.
// "class table row 1 \"krbriefing\": the class name repeats row 0's
// \"KRBriefing\" without regard to letter case"; "" when the finding is kNone.
// REQUIRES: `finding` came from CheckClassTable on the same rows.
inline std::string DescribeClassTableFinding(const sScrClassEntry* rows, const sClassTableFinding& finding) {
    const auto quoted = [](const char* text) {
        return text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
    };
    if (finding.problem == eClassRowProblem::kNone) return "";
    const sScrClassEntry& row = rows[finding.row];
    std::string line = "class table row " + std::to_string(finding.row) + " " + quoted(row.className) + ": ";
    switch (finding.problem) {
        case eClassRowProblem::kWrongModule:
            return line + "module name " + quoted(row.moduleName) + ", expected \"" + kClassTableModuleName + "\"";
        case eClassRowProblem::kNoClassName:
            return line + "no class name";
        case eClassRowProblem::kWrongBase:
            return line + "base class " + quoted(row.baseClassName) + ", expected \"" + kClassTableBaseName + "\"";
        case eClassRowProblem::kNoFactory:
            return line + "no factory";
        case eClassRowProblem::kDuplicateName:
            return line + "the class name repeats row " + std::to_string(finding.earlierRow) + "'s " +
                   quoted(rows[finding.earlierRow].className) + " without regard to letter case";
        case eClassRowProblem::kNone:
            break;
    }
    return "";
}

#endif
