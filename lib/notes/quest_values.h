// Reading a quest variable named by a "$" parameter value.
#ifndef BRACKLE_LIB_QUEST_VALUES_H
#define BRACKLE_LIB_QUEST_VALUES_H

// The value of the quest variable `name` when it is defined, else
// `undefinedValue`. Throws no_interface("IQuestSrv") when the host has no
// quest service; nothing stays held then. REQUIRES: name not null.
int QuestValueOr(const char* name, int undefinedValue);

#endif
