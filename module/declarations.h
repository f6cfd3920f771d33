// The declaration text of the module's class table (script/declaration.h):
// the very bytes the module file carries in its section BRACKLE_DECLARATION_SECTION,
// for a program that links the module in (the web page, brackle-sim's
// note explainer, the tests) and so reads them without a file.
// Both defined beside the table, in module/class_table.cpp.
#ifndef BRACKLE_MODULE_DECLARATIONS_H
#define BRACKLE_MODULE_DECLARATIONS_H

#include <cstddef>
#include <cstdint>

#include "script/declaration.h"

// The declaration of the class of row `row` of the class table
// (cScriptModule::sm_ScriptsArray): kDeclaresNothing for a class that
// declares nothing. REQUIRES: row < cScriptModule::sm_ScriptsArraySize.
const sScriptDeclaration& ClassDeclarationOfRow(uint32_t row);

// The text, NUL-ended; `*size` (when not null) its length without the NUL.
const char* ModuleDeclarationText(size_t* size = nullptr);

#endif
