// Reading one parameter straight from a note text, without the cache.
//
// The search differs from the cache's grammar on purpose (scripts rely on
// it): the first entry whose name matches decides, "!" is an ordinary value,
// and an entry written without "=" makes the parameter absent. Names are
// compared without regard to ASCII case; the name is everything before the
// entry's first "=" (leading white space skipped, trailing kept). The text
// passed in is not changed (the search works on a private copy). Null text
// or null name: absent.
#ifndef BRACKLE_LIB_NOTES_NOTE_SEARCH_H
#define BRACKLE_LIB_NOTES_NOTE_SEARCH_H

// The value, host-allocated and owned by the caller (free it with the host
// allocator): an opening quote is dropped and the value ends at the last
// same quote byte (or the text's end). Null when absent or when the host
// allocator fails.
char* GetParamString(const char* text, const char* name);

// strtol with base 0 after one pair of enclosing quotes is dropped; "$NAME"
// reads quest variable NAME (0 when not defined; throws
// no_interface("IQuestSrv") when the host has no quest service); a "$"
// alone gives 0 without asking. Absent: 0.
int GetParamInt(const char* text, const char* name);

// strtod rounded to float after an opening quote is dropped. Absent: 0.
float GetParamFloat(const char* text, const char* name);

// StrToObject of the value as GetParamString finds it. Absent: 0.
int GetParamObject(const char* text, const char* name);

// As GetParamInt with strtotime in place of strtol; a quest variable's
// value is taken as milliseconds. Absent: 0.
int GetParamTime(const char* text, const char* name);

#endif
