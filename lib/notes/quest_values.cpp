/*
 * Reads and writes quest variables through the host's quest service, fetched anew for each call.
 */
#include "lib/notes/quest_values.h"

#include <cassert>

#include "host/service_access.h"
#include "host/services/quest_srv.h"

int QuestValueOr(const char* name, int undefinedValue) {
    assert(name != nullptr);
    cComRef<IQuestSrv> quests = GetScriptService<IQuestSrv>();
    // Exists is asked first so that a variable defined as 0 gives 0, not undefinedValue.
    return quests->Exists(name) ? quests->Get(name) : undefinedValue;
}

void KRQuestSet(const char* name, int value) {
    assert(name != nullptr);
    cComRef<IQuestSrv> quests = GetScriptService<IQuestSrv>();
    quests->Set(name, value, 0);
}
