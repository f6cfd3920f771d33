#include "lib/notes/note_search.h"

#include <cstring>
#include <string>

#include "lib/notes/detail/host_text.h"
#include "host/engine_text.h"
#include "lib/notes/note_grammar.h"
#include "lib/text/number_read.h"
#include "lib/objects/object_names.h"
#include "lib/notes/quest_values.h"
#include "lib/text/text_convert.h"
#include "lib/text/text_split.h"

namespace {

// The value text of the first entry named `name` in a private copy of the
// note, leading white space skipped; null when absent.
class cNoteValue {
public:
    cNoteValue(const char* text, const char* name) {
        if (text == nullptr || name == nullptr) return;
        m_copy = text;
        char* cursor = m_copy.data();
        while (char* token = strqsep(&cursor, kNoteDelimiters, kNoteQuotes)) {
            char* entry = SkipWhiteSpace(token);
            char* equals = std::strchr(entry, '=');
            if (equals != nullptr) *equals = '\0';
            if (!EqualNoCase(entry, name)) continue;
            if (equals != nullptr) m_value = SkipWhiteSpace(equals + 1);
            return;
        }
    }
    // The writable value text inside the copy, or null.
    char* get() const { return m_value; }

private:
    std::string m_copy;
    char* m_value = nullptr;
};

// The value as GetParamString reads it, cut in place inside the copy.
char* StringValue(char* value) {
    if (!IsNoteQuote(*value)) return value;
    char* rest = value + 1;
    if (char* closing = std::strrchr(rest, *value)) *closing = '\0';
    return rest;
}

// The integer or time a value stands for: a quest variable ("$NAME") or
// the value read by `read`.
template <class Reader>
int NumberOrQuestValue(char* value, Reader read) {
    value = UnquoteNoteValue(value);
    if (value[0] == '$') return value[1] != '\0' ? QuestValueOr(value + 1, 0) : 0;
    return read(value);
}

}  // namespace

char* GetParamString(const char* text, const char* name) {
    cNoteValue found(text, name);
    if (found.get() == nullptr) return nullptr;
    const char* value = StringValue(found.get());
    const size_t size = std::strlen(value) + 1;
    cHostText copy = cHostText::Allocate(size);
    if (!copy) return nullptr;
    std::memcpy(copy.get(), value, size);
    return copy.Detach();
}

int GetParamInt(const char* text, const char* name) {
    cNoteValue found(text, name);
    if (found.get() == nullptr) return 0;
    return NumberOrQuestValue(found.get(), [](const char* value) { return ReadInt32(value, 0); });
}

int GetParamTime(const char* text, const char* name) {
    cNoteValue found(text, name);
    if (found.get() == nullptr) return 0;
    return NumberOrQuestValue(found.get(), [](const char* value) { return strtotime(value); });
}

float GetParamFloat(const char* text, const char* name) {
    cNoteValue found(text, name);
    if (found.get() == nullptr) return 0.0f;
    const char* value = found.get();
    if (IsNoteQuote(*value)) ++value;
    return ReadFloat(value);
}

int GetParamObject(const char* text, const char* name) {
    cNoteValue found(text, name);
    return StrToObject(found.get() != nullptr ? StringValue(found.get()) : nullptr);
}
