// The module's own quest-variable access: the mission's named integers,
// read with a default and written.
#ifndef BRACKLE_LIB_KR_QUEST_VARS_H
#define BRACKLE_LIB_KR_QUEST_VARS_H

// The value of quest variable `name`, or `defaultValue` when it is not
// defined. Names are compared as the host does (letter case counts).
// Throws no_interface("IQuestSrv") when the host has no quest service.
// REQUIRES: name not null.
int KRQuestGet(const char* name, int defaultValue);

// Sets quest variable `name` to `value`, defining it when it was not.
// Throws no_interface("IQuestSrv") when the host has no quest service.
// REQUIRES: name not null.
void KRQuestSet(const char* name, int value);

#endif
