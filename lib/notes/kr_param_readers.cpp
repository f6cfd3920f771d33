/*
 * Turns the text ParamGetString finds for an object's parameter into a boolean, a colour or a list
 * of trimmed items. For booleans and colours a leading '$' redirects the read to a quest value; in
 * a list it is ordinary text.
 */
#include "lib/notes/kr_param_readers.h"

#include "host/engine_text.h"
#include "host/multi_parm.h"
#include "lib/notes/param_accessors.h"
#include "lib/notes/param_read_log.h"
#include "lib/notes/quest_values.h"
#include "lib/objects/object_names.h"
#include "lib/text/number_read.h"
#include "lib/text/text_convert.h"
#include "lib/text/text_split.h"

namespace {

// Stands for "absent" in ParamGetString: no value of the cache has this address.
const char kAbsent[] = "";

}  // namespace

bool KRParamGetBool(int obj, const char* name, bool defaultValue) {
    const param_read_log::ReaderScope reader("boolean");
    const char* value = ParamGetString(obj, name, kAbsent);
    // Compares addresses, not contents, so a parameter that is present but empty goes on to
    // TextReadsTrue instead of giving the default.
    if (value == kAbsent) return defaultValue;
    if (*value == '$') return QuestValueNamedByNote(value + 1, defaultValue ? 1 : 0) != 0;
    return TextReadsTrue(value);
}

uint32_t KRParamGetColor(int obj, const char* name, uint32_t defaultValue) {
    const param_read_log::ReaderScope reader("colour");
    const char* value = ParamGetString(obj, name, kAbsent);
    if (value == kAbsent) return defaultValue;
    // The default passes through int and back unchanged: 0xFFFFFFFF goes in as -1 and, if
    // returned, becomes 0xFFFFFFFF again.
    if (*value == '$') return static_cast<uint32_t>(QuestValueNamedByNote(value + 1, static_cast<int>(defaultValue)));
    return strtocolor(value);
}

int sKRListItem::AsInt() const { return ReadInt32(text.c_str(), 0); }

int sKRListItem::AsObject(int source, int own) const { return KRStrToObject(text.c_str(), source, own); }

std::vector<sKRListItem> KRParamGetList(int obj, const char* name) {
    std::vector<sKRListItem> items;
    const param_read_log::ReaderScope reader("list");
    const char* value = ParamGetString(obj, name, kAbsent);
    if (value == kAbsent || *value == '\0') return items;
    // A copy: the cache's text lives only until the next host call, and the
    // splitter writes into what it splits.
    std::string copy(value);
    char* cursor = copy.data();
    while (char* piece = SplitToken(&cursor, ",")) {
        const char* start = SkipWhiteSpace(piece);
        // Trimming moves the two ends without writing: " a b " yields "a b", inner blank kept. A
        // piece of blanks alone stops at end == start and still adds an item with empty text, so
        // later items keep their positions.
        const char* end = start + std::char_traits<char>::length(start);
        while (end != start && IsWhiteSpace(end[-1])) --end;
        items.push_back(sKRListItem{std::string(start, end)});
    }
    return items;
}
