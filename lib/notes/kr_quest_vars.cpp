/*
 * Reads share QuestValueOr with the parameter readers, while each write fetches the quest service
 * anew and holds it only for the call.
 */
#include "lib/notes/kr_quest_vars.h"

#include "host/com_ref.h"
#include "host/service_access.h"
#include "host/services/quest_srv.h"
#include "lib/notes/quest_values.h"

int KRQuestGet(const char* name, int defaultValue) { return QuestValueOr(name, defaultValue); }

void KRQuestSet(const char* name, int value) {
    cComRef<IQuestSrv> quests = GetScriptService<IQuestSrv>();
    quests->Set(name, value, 0);
}
