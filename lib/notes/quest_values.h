// Quest variables, the mission's named integers: read with a default (for a
// "$" parameter value, or by a script under the module's own name
// KRQuestGet) and written.
#ifndef BRACKLE_LIB_NOTES_QUEST_VALUES_H
#define BRACKLE_LIB_NOTES_QUEST_VALUES_H

// The value of the quest variable `name` when it is defined, else
// `undefinedValue`. Names are compared as the host does (letter case
// counts). Throws no_interface("IQuestSrv") when the host has no quest
// service; nothing stays held then. REQUIRES: name not null.
int QuestValueOr(const char* name, int undefinedValue);

// QuestValueOr for a quest variable that a design note's "$" value names
// (the readers' use): the designer's name, not the script's, as the
// parameter-read log notes it (param_read_log.h).
int QuestValueNamedByNote(const char* name, int undefinedValue);

// The module's own name for QuestValueOr, which scripts call: the same
// function, not a second reading.
inline constexpr int (&KRQuestGet)(const char* name, int defaultValue) = QuestValueOr;

// Sets quest variable `name` to `value`, defining it when it was not.
// Throws no_interface("IQuestSrv") when the host has no quest service.
// REQUIRES: name not null.
void KRQuestSet(const char* name, int value);

#endif
