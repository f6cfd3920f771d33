#include "lib/notes/note_build.h"

#include <cassert>
#include <cstring>
#include <string>

#include "lib/notes/detail/host_text.h"
#include "host/engine_text.h"
#include "lib/notes/detail/note_format.h"
#include "lib/text/text_split.h"

namespace {

// Calls keep(name, valueOrNull) for each entry of `text` that stays: not
// empty, not named `name`. Splits `text` in place.
template <class Keep>
void ForEachKeptEntry(char* text, const char* name, Keep keep) {
    char* cursor = text;
    while (char* token = strqsep(&cursor, kNoteDelimiters, kNoteQuotes)) {
        char* entry = SkipWhiteSpace(token);
        if (*entry == '\0') continue;
        char* equals = std::strchr(entry, '=');
        if (equals != nullptr) *equals = '\0';
        if (EqualNoCase(entry, name)) continue;
        keep(entry, equals != nullptr ? equals + 1 : nullptr);
    }
}

// Appends `part` at *out and advances it.
void Append(char*& out, const char* part) {
    const size_t length = std::strlen(part);
    std::memcpy(out, part, length);
    out += length;
}

// The new note: `entry` first, then the kept entries of `text`.
char* BuildNote(char* text, const char* name, const std::string& entry) {
    if (entry.empty()) return nullptr;
    // Each kept entry is rewritten into no more bytes than it had in the old
    // text plus its ";" (the "=" put back stands where it stood); the old
    // entries and their delimiters take strlen(text) bytes, so they need at
    // most strlen(text) + 1, and the terminating zero one more.
    cHostText note = cHostText::Allocate(entry.size() + std::strlen(text) + 2);
    if (!note) return nullptr;
    char* out = note.get();
    Append(out, entry.c_str());
    ForEachKeptEntry(text, name, [&out](const char* entryName, const char* value) {
        Append(out, entryName);
        if (value != nullptr) {
            *out++ = '=';
            Append(out, value);
        }
        *out++ = ';';
    });
    *out = '\0';
    return note.Detach();
}

}  // namespace

std::string RewriteNoteWithout(char* text, const char* name) {
    assert(text != nullptr && name != nullptr);
    std::string note;
    ForEachKeptEntry(text, name, [&note](const char* entryName, const char* value) {
        note += entryName;
        if (value != nullptr) {
            note += '=';
            note += value;
        }
        note += ';';
    });
    return note;
}

char* SetParamString(char* text, const char* name, const char* value) {
    if (text == nullptr || name == nullptr || value == nullptr) return nullptr;
    return BuildNote(text, name, NoteFormat("%s=\"%s\";", name, value));
}

char* SetParamInt(char* text, const char* name, int value) {
    if (text == nullptr || name == nullptr) return nullptr;
    return BuildNote(text, name, NoteFormat("%s=%d;", name, value));
}

char* SetParamFloat(char* text, const char* name, float value) {
    if (text == nullptr || name == nullptr) return nullptr;
    return BuildNote(text, name, NoteFormat("%s=%0.2f;", name, static_cast<double>(value)));
}
