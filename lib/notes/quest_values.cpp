/*
 * Reads and writes quest variables through the host's quest service, fetched anew for each call.
 */
#include "lib/notes/quest_values.h"

#include <cassert>

#include "lib/notes/param_read_log.h"
#include "host/service_access.h"
#include "host/services/quest_srv.h"

int QuestValueOr(const char* name, int undefinedValue) {
    assert(name != nullptr);
    cComRef<IQuestSrv> quests = GetScriptService<IQuestSrv>();
    // Exists decides, not the value: a variable defined as 0 gives 0, not the default.
    return quests->Exists(name) ? quests->Get(name) : undefinedValue;
}

void KRQuestSet(const char* name, int value) {
    assert(name != nullptr);
    cComRef<IQuestSrv> quests = GetScriptService<IQuestSrv>();
    quests->Set(name, value, 0);
}

int QuestValueNamedByNote(const char* name, int undefinedValue) {
    // Noted first, so even an undefined name is logged.
    param_read_log::NoteQuestFromNote(name);
    return QuestValueOr(name, undefinedValue);
}
