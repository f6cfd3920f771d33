// "faults": what the simulated host pretends not to have.
#include <string>

#include "tools/brackle-sim/mission/sections.h"
#include "sim/host.h"

namespace brackle_sim {

namespace {

// Every interface a module can find missing, by the name it reports.
const char* const kKnownInterfaces[] = {
    "IQuestSrv",     "IDebugScrSrv",     "IPropertySrv", "IObjectSrv",      "ILinkSrv",
    "ILinkToolsSrv", "IDataSrv",         "IDarkUISrv",   "ISimManager",     "ILinkManager",
    "ITraitManager", "IPropertyManager", "IContainSys",  "IStringProperty",
};

// Exact, case-sensitive match: "ilinksrv" is not found though "ILinkSrv" is in the table.
bool IsKnownInterface(const std::string& name) {
    for (const char* known : kKnownInterfaces) {
        if (name == known) return true;
    }
    return false;
}

std::string KnownInterfaceList() {
    std::string list;
    // The separator goes before each name but the first, so the list has no trailing comma.
    for (const char* known : kKnownInterfaces) list += (list.empty() ? "" : ", ") + std::string(known);
    return list;
}

}  // namespace

void ReadFaultsSection(const Json& value, const std::string& path, MissionContext& context) {
    JsonFields fields(value, path);
    if (const Json* missing = fields.Take("missing")) {
        const std::string missingPath = fields.PathOf("missing");
        ReadArray(*missing, missingPath);
        for (std::size_t i = 0; i < missing->size(); ++i) {
            const std::string itemPath = IndexPath(missingPath, i);
            const std::string name = ReadString((*missing)[i], itemPath);
            // Checked before the insert, so a misspelt name stops the reading instead of becoming
            // a fault under a name the table lacks.
            if (!IsKnownInterface(name)) {
                throw MissionError(itemPath, "no service or manager is called " + Quoted(name) +
                                                 " (known: " + KnownInterfaceList() + ")");
            }
            context.host.faults.missing.insert(name);
        }
    }
    // Kept past its own use, because the next field is valid only beside this one. The test is for
    // presence, not value: a written 0 counts as given.
    const auto failAt = fields.OptionalUint32("failAllocAt");
    if (failAt) context.host.faults.failAllocAt = *failAt;
    // Presence counts here too: even a written false is refused without "failAllocAt".
    if (auto failAll = fields.OptionalBool("failAllAllocsFrom")) {
        // It says how far the fault at failAllocAt reaches; alone it does nothing.
        if (!failAt) throw MissionError(fields.PathOf("failAllAllocsFrom"), "needs \"failAllocAt\" beside it");
        context.host.faults.failAllAllocsFrom = *failAll;
    }
    // When the field is absent, the host keeps the setting it came with.
    if (auto shared = fields.OptionalBool("sharedGccRuntime")) context.host.faults.process.sharedGccRuntime = *shared;
    // Must stay last: it refuses fields not taken by then, so a new field has to be read above it.
    fields.Finish();
}

}  // namespace brackle_sim
