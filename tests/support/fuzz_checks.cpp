/*
 * Feeds arbitrary bytes to the module's note, text and value functions and holds the results
 * against plain reference versions of the same rules written here. Each check cuts its input into
 * C texts, sets up a fresh Host, calls the module, and gathers every mismatch as a line in a text
 * that stays empty when all held. The Host puts the module's globals on a simulated host, so it
 * must exist before any module call, and its ledger check comes last because it gives up the
 * parameter cache. The reference functions use no host, which keeps the two sides independent.
 */
#include "tests/support/fuzz_checks.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "host/host_globals.h"
#include "host/multi_parm.h"
#include "host/number_convert.h"
#include "lib/notes/note_build.h"
#include "lib/notes/note_search.h"
#include "lib/notes/param_cache.h"
#include "lib/notes/param_cache_global.h"
#include "lib/notes/detail/param_map.h"
#include "lib/text/text_convert.h"
#include "lib/text/text_output.h"
#include "lib/text/text_split.h"
#include "sim/host.h"

namespace fuzzcheck {

namespace {

// ------------------------------------------------------------ reference
bool IsWhite(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsQuote(char c) { return c == '"' || c == '\''; }

// Folds ASCII letters only, so bytes from 0x80 up stay as they are whatever the locale.
std::string Fold(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string SkipWhite(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsWhite(static_cast<unsigned char>(text[i]))) ++i;
    return text.substr(i);
}

// The splitter as the grammar states it: tokens, and whether the last one
// ran to the end inside a quoted stretch.
std::vector<std::string> Split(const std::string& text, bool* unclosed = nullptr) {
    // For "a='x;y';b" this gives "a='x;y'" and "b": the ";" between the quotes does not split, and
    // the quotes stay in the token.
    std::vector<std::string> tokens;
    if (unclosed) *unclosed = false;
    size_t start = 0;
    while (true) {
        // Reached for an empty text and after a final ";", so "" gives one empty token and "a;"
        // gives "a" and "".
        if (start == text.size()) {
            tokens.push_back("");
            return tokens;
        }
        size_t i = start;
        while (i < text.size()) {
            const char c = text[i];
            if (IsQuote(c)) {
                // Looks for the same kind of quote with no backslash right before it. Starting one
                // past the opening quote lets an empty pair close at once, since the byte before
                // is then the quote itself. Only one byte is looked back at, so a quote after two
                // backslashes still counts as escaped.
                size_t j = i + 1;
                while (j < text.size() && !(text[j] == c && text[j - 1] != '\\')) ++j;
                // With no closing quote the token takes all the remaining text, any ";" included,
                // and is the last one.
                if (j >= text.size()) {
                    if (unclosed) *unclosed = true;
                    tokens.push_back(text.substr(start));
                    return tokens;
                }
                // Goes on in the same token after the closing quote, where more plain text or
                // another quoted stretch may follow.
                i = j + 1;
            } else if (c == ';') {
                break;
            } else {
                ++i;
            }
        }
        tokens.push_back(text.substr(start, i - start));
        if (i >= text.size()) return tokens;
        start = i + 1;
    }
}

// Parsed entries by folded name: (name as written, value; nullopt = hidden).
using Entries = std::map<std::string, std::pair<std::string, std::optional<std::string>>>;

// " A=1;a=2;b" gives two entries: "a" holding the name "A" with value "1", and "b" with an empty
// value. A name without "=" is thus present and empty, which differs from hidden.
Entries Parse(const std::string& text) {
    Entries entries;
    for (const std::string& token : Split(text)) {
        const std::string entry = SkipWhite(token);
        if (entry.empty() || entry[0] == '=') continue;
        const size_t equals = entry.find('=');
        // Without "=", find gives npos and the whole entry becomes the name. White space before
        // the "=" stays part of the name.
        std::string name = entry.substr(0, equals);
        std::optional<std::string> value = std::string();
        if (equals != std::string::npos) {
            std::string rest = entry.substr(equals + 1);
            // The "!" hides an entry only directly after the "="; it is tested before white space
            // is skipped, so "a= !x" has the plain value "!x".
            if (!rest.empty() && rest[0] == '!') {
                value.reset();
            } else {
                rest = SkipWhite(rest);
                if (!rest.empty() && IsQuote(rest[0])) {
                    const char quote = rest[0];
                    rest.erase(0, 1);
                    // The closing quote goes only when it is the very last byte; with a space
                    // after it, both stay in the value.
                    if (!rest.empty() && rest.back() == quote) rest.pop_back();
                }
                value = rest;
            }
        }
        // emplace leaves an existing key alone, so the first entry of a name wins over later ones,
        // whatever their letter case.
        entries.emplace(Fold(name), std::make_pair(name, value));
    }
    return entries;
}

// The note search of the text-level readers: the value text of the first
// entry of that name (leading white space skipped), or nullopt.
std::optional<std::string> SearchValue(const std::string& text, const std::string& name) {
    // The first entry of the name decides, even when it has no "=": "a;a=1" reads as absent. A
    // leading "!" has no meaning here, unlike in Parse, and comes back as part of the value.
    for (const std::string& token : Split(text)) {
        const std::string entry = SkipWhite(token);
        const size_t equals = entry.find('=');
        if (Fold(entry.substr(0, equals)) != Fold(name)) continue;
        if (equals == std::string::npos) return std::nullopt;
        return SkipWhite(entry.substr(equals + 1));
    }
    return std::nullopt;
}

// Cuts at the last matching quote and drops what follows, so the value text "x" y in double quotes
// around x gives x, where Parse and UnquoteBoth would keep the tail. Without a second quote
// everything after the first is kept.
std::optional<std::string> SearchString(const std::string& text, const std::string& name) {
    std::optional<std::string> value = SearchValue(text, name);
    if (value && !value->empty() && IsQuote((*value)[0])) {
        const char quote = (*value)[0];
        std::string rest = value->substr(1);
        const size_t last = rest.rfind(quote);
        value = last == std::string::npos ? rest : rest.substr(0, last);
    }
    return value;
}

// Takes off a leading quote, and a final one only when it is the same kind and the last byte. A
// value that is a single quote becomes empty.
std::string UnquoteBoth(std::string value) {
    if (!value.empty() && IsQuote(value[0])) {
        const char quote = value[0];
        value.erase(0, 1);
        if (!value.empty() && value.back() == quote) value.pop_back();
    }
    return value;
}

// "2m" gives 120000 and "3s" gives 3000, while "1.5s" gives 1, because the byte right after the
// digits is the unit and "." is none. No digits give 0.
int32_t ReferenceTime(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsWhite(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint64_t magnitude = 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Digits stop being added once the value passes 32 bits, so a long run of them cannot
        // overflow the 64-bit magnitude; they are still consumed, which leaves i on the unit.
        if (magnitude <= 0xFFFFFFFFull) magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0) return 0;
    // Anything above 0xFFFFFFFF is held at that value and not negated, so "4294967296" and
    // "-4294967296" both give -1. Smaller values keep their low 32 bits: "3000000000" comes out
    // negative.
    uint32_t bits = magnitude > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(magnitude);
    if (negative && magnitude <= 0xFFFFFFFFull) bits = 0u - bits;
    const int32_t number = static_cast<int32_t>(bits);
    // Zero and negative numbers return before the unit is looked at: "-2m" is -2.
    if (number <= 0 || i >= text.size()) return number;
    const char unit = text[i];
    uint32_t factor = 1;
    if (unit == 'm' || unit == 'M') factor = 60000;
    if (unit == 's' || unit == 'S') factor = 1000;
    // Multiplies unsigned so that a large time wraps instead of being a signed overflow: "40000m"
    // is 2400000000, which becomes -1894967296.
    return static_cast<int32_t>(static_cast<uint32_t>(number) * factor);
}

// A byte that is no hex digit counts as 0 and does not make the colour fail.
int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The first pair lands in the lowest byte: "#FF8000" gives 0xFF + 0x8000 = 0x80FF. Fewer than
// seven bytes or no "#" gives 0, and bytes after the seventh are ignored.
uint32_t ReferenceColour(const std::string& text) {
    if (text.size() < 7 || text[0] != '#') return 0;
    uint32_t colour = 0;
    for (int pair = 0; pair < 3; ++pair) {
        const uint32_t value = 16u * HexDigit(static_cast<unsigned char>(text[1 + 2 * pair])) +
                               HexDigit(static_cast<unsigned char>(text[2 + 2 * pair]));
        colour |= value << (8 * pair);
    }
    return colour;
}

// Counts words, where short ones are saved up in `carry` and make a later one count. In "a bc
// defg", "a" (1 + 0) and "bc" (2 + 1) only raise the carry to 2, and "defg" (4 + 2) counts as one.
// The result is then raised to the least count of 10, so at 500 per word the time is 5000.
int32_t ReferenceTextTime(const std::string& text, int32_t perWord) {
    int64_t count = 0, carry = 0;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        if (!IsWhite(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        // Leading white space ends an empty stretch of length 0, which also adds to the carry.
        if (static_cast<int64_t>(i - start) + carry <= 3) {
            ++carry;
        } else {
            ++count;
            carry = 0;
        }
        while (i < text.size() && IsWhite(static_cast<unsigned char>(text[i]))) ++i;
        start = i;
    }
    // The text after the last white space has no end to trigger the loop, so it is judged here by
    // the same limit; after trailing white space its length is 0 and the carry alone decides.
    if (static_cast<int64_t>(text.size() - start) + carry >= 4) ++count;
    if (count < 10) count = 10;
    // Multiplies in 64 bits and keeps the low 32, so extreme rates wrap: 10 words at INT32_MAX
    // give -10.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(count * perWord)));
}

// ------------------------------------------------------------- harness
// A fresh simulated host with the module's globals on it, for one input.
class Host {
public:
    Host() {
        g_pScriptManager = host.ScriptManager();
        g_pMalloc = host.Malloc();
        g_pfnMPrintf = &sim::SimHost::MonitorPrintf;
    }
    // The cache is released while the globals still point at the host; the host member itself is
    // destroyed after this body.
    ~Host() {
        ReleaseParamCache();
        g_pScriptManager = nullptr;
        g_pMalloc = nullptr;
        g_pfnMPrintf = nullptr;
    }
    // Appends the ledger's report to `problems` when it does not balance.
    void CheckLedger(std::string& problems) {
        // The cache goes first, so that what it holds is not reported as a leak. No parse may
        // follow this call.
        ReleaseParamCache();
        if (!host.ledger.Balanced()) problems += "ledger: " + host.ledger.Report() + "\n";
    }
    sim::SimHost host;
};

std::string Show(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "absent"; }

// Adds a line and goes on, so one input can report several mismatches; a condition that must hold
// for later code needs its own test.
void Expect(std::string& problems, bool holds, const std::string& what) {
    if (!holds) problems += what + "\n";
}

// A host text, copied and given back.
std::optional<std::string> Take(char* text) {
    // Null becomes nullopt, which keeps "no text" apart from an empty one. The text is copied
    // before it is freed, and the caller's pointer is dead afterwards.
    if (text == nullptr) return std::nullopt;
    std::string copy = text;
    g_pMalloc->Free(text);
    return copy;
}

// The module's Parse of `text`, as reference entries.
Entries ModuleParse(const std::string& text) {
    // Needs InitParamCache to have run, since the parse goes through g_pParamCache. A null value
    // stands for a hidden entry, as nullopt does in the reference Parse.
    tParamMap map;
    g_pParamCache->Parse(map, text.c_str());
    Entries entries;
    for (const tParamMap::sEntry& entry : map.Entries()) {
        const std::string name(entry.name);
        entries.emplace(Fold(name),
                        std::make_pair(name, entry.value ? std::optional<std::string>(entry.value) : std::nullopt));
    }
    return entries;
}

std::string Describe(const Entries& entries) {
    std::string text;
    for (const auto& entry : entries) text += "[" + entry.second.first + "=" + Show(entry.second.second) + "]";
    return text;
}

// Splits the input at the separator byte 0x1F into up to `count` parts.
std::vector<std::string> Fields(const uint8_t* data, size_t size, size_t count) {
    // Gives exactly `count` parts: missing ones are empty, and once the last is begun, further
    // 0x1F bytes belong to it. With count 2, the bytes a 1F b 1F c give "a" and "b", 1F, "c" as
    // the second part.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x1F && fields.size() < count) {
            fields.emplace_back();
        } else {
            fields.back().push_back(static_cast<char>(data[i]));
        }
    }
    fields.resize(count);
    return fields;
}

// Text up to the first NUL, as the module sees a C text.
std::string CText(const std::string& bytes) {
    return std::string(bytes.c_str());  // NOLINT(readability-redundant-string-cstr): c_str() cuts at the first NUL
}

}  // namespace

// Takes the whole input as one note and checks the splitter and the full parse separately, so a
// wrong split can be told from a wrong reading of the entries.
std::string NoteGrammar(const uint8_t* data, size_t size) {
    std::string problems;
    const std::string text = CText(std::string(reinterpret_cast<const char*>(data), size));
    Host host;

    // A writable copy with its own NUL, because strqsep works through a non-const cursor; `text`
    // stays untouched for the reference.
    std::vector<char> scratch(text.begin(), text.end());
    scratch.push_back('\0');
    char* cursor = scratch.data();
    std::vector<std::string> tokens;
    while (char* token = strqsep(&cursor, ";", "\"'")) tokens.push_back(token);
    const std::vector<std::string> expected = Split(text);
    Expect(problems, tokens == expected,
           "strqsep: " + std::to_string(tokens.size()) + " tokens, expected " + std::to_string(expected.size()));

    InitParamCache();
    const Entries parsed = ModuleParse(text);
    const Entries reference = Parse(text);
    Expect(problems, parsed == reference, "Parse: " + Describe(parsed) + " expected " + Describe(reference));
    host.CheckLedger(problems);
    return problems;
}

// The input is name, value and note text in that order, parted by 0x1F. Readers are checked for
// any name, writers only for names the grammar can give back.
std::string NoteEdit(const uint8_t* data, size_t size) {
    std::string problems;
    const std::vector<std::string> fields = Fields(data, size, 3);
    const std::string name = CText(fields[0]);
    const std::string value = CText(fields[1]);
    const std::string note = CText(fields[2]);
    Host host;
    InitParamCache();

    // Readers of the note text.
    const std::optional<std::string> found = Take(GetParamString(note.c_str(), name.c_str()));
    const std::optional<std::string> expected = SearchString(note, name);
    Expect(problems, found == expected, "GetParamString: " + Show(found) + " expected " + Show(expected));
    const std::optional<std::string> raw = SearchValue(note, name);
    const std::string unquoted = raw ? UnquoteBoth(*raw) : "";
    // A value that begins with "$" once unquoted names a quest variable, so its digits are not
    // compared and the other branch expects 0.
    if (raw && (unquoted.empty() || unquoted[0] != '$')) {
        // Base 0 takes the prefixes of C numbers: "0x10" is 16 and "010" is 8.
        Expect(problems,
               GetParamInt(note.c_str(), name.c_str()) == ClampToInt32(std::strtol(unquoted.c_str(), nullptr, 0)),
               "GetParamInt differs from strtol");
        Expect(problems, GetParamTime(note.c_str(), name.c_str()) == ReferenceTime(unquoted),
               "GetParamTime differs from strtotime's rule");
    } else {
        // No quest variable is defined in this host: every "$" reads 0.
        Expect(problems, GetParamInt(note.c_str(), name.c_str()) == 0, "GetParamInt of an absent/$ value not 0");
        Expect(problems, GetParamTime(note.c_str(), name.c_str()) == 0, "GetParamTime of an absent/$ value not 0");
    }
    const float number = GetParamFloat(note.c_str(), name.c_str());
    Expect(problems, raw || number == 0.0f, "GetParamFloat of an absent value not 0");
    Expect(problems, GetParamObject(note.c_str(), name.c_str()) == 0,
           "GetParamObject found an object in an empty world");

    // Writers: the name must read back as itself (no leading white space, no
    // delimiter, quote or "=").
    const bool nameReadsBack = !name.empty() && !IsWhite(static_cast<unsigned char>(name[0])) &&
                               name.find_first_of(";=\"'") == std::string::npos;
    // After a backslash a double quote does not close the stretch, so a value ending in one would
    // leave its own entry open; a double quote inside would close it early.
    const bool valueReadsBack = value.find('"') == std::string::npos && (value.empty() || value.back() != '\\');
    bool unclosed = false;
    Split(note, &unclosed);
    // The rest of the note is recorded without the entry to be written, and checkRest drops it
    // from the new note too, so only the other entries are compared.
    Entries before = ModuleParse(note);
    before.erase(Fold(name));

    auto checkRest = [&](const std::string& written, const char* writer) {
        Entries after = ModuleParse(written);
        after.erase(Fold(name));
        // An entry left open by an unclosed quote takes the ";" the rewrite
        // ends every entry with, by the grammar: only closed notes compare.
        if (!unclosed) {
            Expect(problems, after == before,
                   std::string(writer) + ": rest of the note " + Describe(after) + " was " + Describe(before));
        }
    };
    if (nameReadsBack) {
        if (valueReadsBack) {
            // The writers take a non-const text, so each gets a fresh copy of the note and none
            // sees what an earlier one did.
            std::string scratch = note;
            const std::optional<std::string> written = Take(SetParamString(&scratch[0], name.c_str(), value.c_str()));
            Expect(problems, written.has_value(), "SetParamString gave null");
            if (written) {
                const std::optional<std::string> back = Take(GetParamString(written->c_str(), name.c_str()));
                Expect(problems, back == value, "SetParamString: GetParamString reads " + Show(back));
                const Entries parsed = ModuleParse(*written);
                auto entry = parsed.find(Fold(name));
                Expect(problems, entry != parsed.end() && entry->second.second == value,
                       "SetParamString: Parse reads " + Describe(parsed));
                checkRest(*written, "SetParamString");
            }
        }
        // The number comes from up to the first four bytes of the value, with missing bytes zero,
        // so even a value unfit for SetParamString drives the number writers.
        int32_t integer = 0;
        std::memcpy(&integer, value.data(), value.size() < 4 ? value.size() : 4);
        std::string scratch = note;
        const std::optional<std::string> withInt = Take(SetParamInt(&scratch[0], name.c_str(), integer));
        Expect(problems, withInt.has_value(), "SetParamInt gave null");
        if (withInt) {
            Expect(problems, GetParamInt(withInt->c_str(), name.c_str()) == integer, "SetParamInt does not read back");
            checkRest(*withInt, "SetParamInt");
        }
        // The remainder keeps the size below 142858, and the division by 7 gives fractions that
        // two decimals cannot hold.
        const float real = static_cast<float>(integer % 1000000) / 7.0f;
        scratch = note;
        const std::optional<std::string> withFloat = Take(SetParamFloat(&scratch[0], name.c_str(), real));
        Expect(problems, withFloat.has_value(), "SetParamFloat gave null");
        if (withFloat) {
            // Compares with the number as two decimals keep it, not with `real`: 10 / 7 is written
            // "1.43" and must read back as 1.43.
            char written[64];
            std::snprintf(written, sizeof written, "%0.2f", static_cast<double>(real));
            Expect(problems,
                   GetParamFloat(withFloat->c_str(), name.c_str()) == NarrowToFloat(std::strtod(written, nullptr)),
                   "SetParamFloat does not read back as written");
            checkRest(*withFloat, "SetParamFloat");
        }
    }
    host.CheckLedger(problems);
    return problems;
}

// The input is a text and a set of delimiters, parted by 0x1F. Time and colour are compared with
// the references; strsep is instead checked by rules that any right split must meet.
std::string TextConvert(const uint8_t* data, size_t size) {
    std::string problems;
    const std::vector<std::string> fields = Fields(data, size, 2);
    const std::string text = CText(fields[0]);
    std::string delimiters = CText(fields[1]);
    Host host;

    const int32_t time = strtotime(text.c_str());
    Expect(problems, time == ReferenceTime(text),
           "strtotime " + std::to_string(time) + " expected " + std::to_string(ReferenceTime(text)));
    const uint32_t colour = strtocolor(text.c_str());
    Expect(problems, colour == ReferenceColour(text), "strtocolor " + std::to_string(colour));

    // An empty set would never split, so ";" stands in for it.
    if (delimiters.empty()) delimiters = ";";
    std::vector<char> scratch(text.begin(), text.end());
    scratch.push_back('\0');
    char* cursor = scratch.data();
    // Follows the split through the original text. For "a;;b" the tokens must start at 0, 2 and 3,
    // and the offset ends at 4, the text's size.
    size_t offset = 0;
    bool ended = false;
    while (char* token = strsep(&cursor, delimiters.c_str())) {
        Expect(problems, !ended, "strsep: a token after the last");
        const std::string piece = token;
        // Comparing addresses shows that no byte was skipped, so neighbouring delimiters must give
        // an empty token between them.
        Expect(problems, token == scratch.data() + offset, "strsep: token not where the text continues");
        Expect(problems, piece.find_first_of(delimiters) == std::string::npos, "strsep: delimiter inside a token");
        Expect(problems, text.compare(offset, piece.size(), piece) == 0, "strsep: token differs from the text");
        offset += piece.size();
        // A null cursor marks the last token, which must reach the end of the text; otherwise the
        // byte at the offset must be a delimiter.
        if (cursor == nullptr) {
            ended = true;
            Expect(problems, offset == text.size(), "strsep: last token ends early");
        } else {
            Expect(problems, offset < text.size() && delimiters.find(text[offset]) != std::string::npos,
                   "strsep: split at a byte that is no delimiter");
            ++offset;
        }
    }
    // Holds for an empty text too: it must give one empty token, not none.
    Expect(problems, ended, "strsep: ended without its last token");
    host.CheckLedger(problems);
    return problems;
}

std::string TextOutput(const uint8_t* data, size_t size) {
    std::string problems;
    const std::string text = CText(std::string(reinterpret_cast<const char*>(data), size));
    Host host;
    // The rates at both ends of the range make the product wrap, and 0 and -1 cover no time and a
    // negative one.
    for (int32_t perWord : {500, 0, -1, 1, 7919, INT32_MAX, INT32_MIN}) {
        const int32_t time = CalcTextTime(text.c_str(), perWord);
        Expect(problems, time == ReferenceTextTime(text, perWord),
               "CalcTextTime(" + std::to_string(perWord) + ") " + std::to_string(time) + " expected " +
                   std::to_string(ReferenceTextTime(text, perWord)));
    }
    // Passed through "%s" so that a "%" in the input is text and not a format.
    DisplayPrintf("%s", text.c_str());
    const auto shown = host.host.timeline.OfKind("screen");
    const std::string kept = text.substr(0, kMaxFormattedText);
    // The count is tested first, so shown[0] is read only when it exists. The display time is that
    // of the cut text, not of the whole input.
    Expect(problems,
           shown.size() == 1 && shown[0].text == kept && shown[0].colour == 0 &&
               shown[0].timeMs == ReferenceTextTime(kept, kTextTimePerWord),
           "DisplayPrintf: not the text's first 999 bytes for its display time");
    DebugPrintf("%s", text.c_str());
    const auto monitor = host.host.timeline.OfKind("monitor");
    Expect(problems, monitor.size() == 1 && monitor[0].text == kept + "\n", "DebugPrintf: wrong monitor line");
    host.CheckLedger(problems);
    return problems;
}

// Checks one text value through each conversion, then through copies, then through the text forms
// of the numbers it reads as.
std::string MultiParm(const uint8_t* data, size_t size) {
    std::string problems;
    const std::string text = CText(std::string(reinterpret_cast<const char*>(data), size));
    Host host;
    {
        // The values live in an inner block, so they are destroyed before the ledger is checked.
        cMultiParm value(text.c_str());
        Expect(problems, value.type == kMT_String && value.psz != nullptr && text == value.psz, "text kind lost");
        // Base 10 here, unlike GetParamInt: "0x10" reads as 0.
        Expect(problems, static_cast<int>(value) == ClampToInt32(std::strtol(text.c_str(), nullptr, 10)),
               "int conversion differs from strtol");
        const float real = value;
        const float expected = NarrowToFloat(std::strtod(text.c_str(), nullptr));
        // NaN is unequal even to itself, so a text such as "nan" needs the second test.
        Expect(problems, real == expected || (std::isnan(real) && std::isnan(expected)),
               "float conversion differs from strtod");
        const char first = text.empty() ? '\0' : text[0];
        // Only the first byte counts: "10" and "tree" are true, "yes" and " 1" are false.
        Expect(problems, static_cast<bool>(value) == (first == '1' || first == 't' || first == 'T'),
               "bool conversion differs from the first-character rule");
        Expect(problems, static_cast<const char*>(value) == value.psz, "text conversion is not the stored text");

        // Copies and self-assignment keep the text.
        cMultiParm copy(static_cast<const sMultiParm&>(value));
        copy = static_cast<const sMultiParm&>(copy);
        // Assigns the value its own stored text; giving that up before copying it would read freed
        // memory.
        copy = copy.psz;
        Expect(problems, copy.type == kMT_String && text == copy.psz, "copy or self-assignment changed the text");

        // A number survives its own text form.
        const int integer = value;
        // The inner temporary lives until the end of the full expression, so its text is still
        // valid while integerText is built from it.
        cMultiParm integerText(static_cast<const char*>(cMultiParm(integer)));
        Expect(problems, static_cast<int>(integerText) == integer, "integer text form does not read back");
        // Infinity and NaN are left out, since their difference says nothing. The tolerance grows
        // with the number, and the small fixed part covers values at or near 0.
        if (std::isfinite(real)) {
            cMultiParm realText(static_cast<const char*>(cMultiParm(real)));
            const float back = realText;
            Expect(problems, std::fabs(back - real) <= 1e-12 + std::fabs(real) * 1e-6,
                   "float text form does not read back");
        }
        const mxs_vector* vector = value;
        // Null when the text does not read as a vector, which is no mismatch.
        if (vector != nullptr) {
            const mxs_vector copied = *vector;
            // Larger components are not compared; NaN fails these tests too and is skipped with
            // them.
            if (std::fabs(copied.x) < 1e6 && std::fabs(copied.y) < 1e6 && std::fabs(copied.z) < 1e6) {
                cMultiParm vectorValue(copied);
                cMultiParm vectorText(static_cast<const char*>(vectorValue));
                const mxs_vector* back = vectorText;
                Expect(problems,
                       back != nullptr && std::fabs(back->x - copied.x) <= 1e-6 + std::fabs(copied.x) * 1e-6 &&
                           std::fabs(back->y - copied.y) <= 1e-6 + std::fabs(copied.y) * 1e-6 &&
                           std::fabs(back->z - copied.z) <= 1e-6 + std::fabs(copied.z) * 1e-6,
                       "vector text form does not read back");
            }
        }
    }
    host.CheckLedger(problems);
    return problems;
}

// Matches names exactly, letter case included. An unknown name gives null, which the caller must
// test before calling.
tCheck CheckNamed(const std::string& target) {
    if (target == "note_grammar") return NoteGrammar;
    if (target == "note_edit") return NoteEdit;
    if (target == "text_convert") return TextConvert;
    if (target == "text_output") return TextOutput;
    if (target == "multi_parm") return MultiParm;
    if (target == "pe_reader") return PeReader;
    return nullptr;
}

}  // namespace fuzzcheck
