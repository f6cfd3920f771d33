// The classes Brackle ships, as the tests compare against them: read from
// the module's one class table (module/class_table.cpp), linked into the
// tests, so that adding a row there changes no test's expectation.
#ifndef BRACKLE_TESTS_SUPPORT_SHIPPED_CLASSES_H
#define BRACKLE_TESTS_SUPPORT_SHIPPED_CLASSES_H

#include <string>
#include <vector>

#include "module/script_module.h"

// Each row of the class table as "module class base", in table order (the
// form ModuleTest::ClassRows gives for a loaded module).
inline std::vector<std::string> ShippedClassRows() {
    std::vector<std::string> rows;
    for (uint32_t i = 0; i < cScriptModule::sm_ScriptsArraySize; ++i) {
        const sScrClassEntry& row = cScriptModule::sm_ScriptsArray[i];
        rows.push_back(std::string(row.moduleName) + " " + row.className + " " + row.baseClassName);
    }
    return rows;
}

#endif
