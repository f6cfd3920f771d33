// Building a new note text in which one parameter is set.
//
// The new entry comes first ("name=\"value\";", "name=%d;" or
// "name=%0.2f;"), then every entry of the old note in order, each ended by
// ";" and without its leading white space, except empty entries and every
// entry whose name equals `name` without regard to ASCII case. An old
// entry keeps its text otherwise (name, and "=" with the value as written
// when it had one).
//
// The old text is scratch: it is split in place (its delimiters outside
// quotes and each entry's first "=" become zero bytes). The result is
// host-allocated and the caller's (free it with the host allocator); null
// when text or name (or, for strings, value) is null or the allocator fails.
#ifndef BRACKLE_LIB_NOTES_NOTE_BUILD_H
#define BRACKLE_LIB_NOTES_NOTE_BUILD_H

#include <string>

char* SetParamString(char* text, const char* name, const char* value);
char* SetParamInt(char* text, const char* name, int value);
char* SetParamFloat(char* text, const char* name, float value);

// The entries of `text` other than `name`, rewritten as above, in a plain
// text (no new entry). Splits `text` in place. REQUIRES: text, name not null.
std::string RewriteNoteWithout(char* text, const char* name);

#endif
