#include "tools/brackle-sim/note/note_values.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "host/engine_text.h"
#include "host/multi_parm.h"
#include "lib/notes/param_accessors.h"
#include "lib/text/text_convert.h"
#include "tools/brackle-sim/note/note_reading.h"
#include "sim/object_model.h"
#include "tools/brackle-sim/common/unseen_characters.h"
#include "sim/world.h"

namespace brackle_sim {

namespace {

using ReaderFunction = int (*)(int, const char*, int);

// A reader asked with two different defaults: the same answer is the
// value's own, different answers are the defaults coming back.
ReaderAnswer AskTwice(ReaderFunction reader, int obj, const char* name) {
    ReaderAnswer answer;
    try {
        const int first = reader(obj, name, 0);
        const int second = reader(obj, name, 1);
        if (first == second) {
            answer.value = first;
        } else {
            answer.how = ReaderAnswer::How::kDefault;
        }
    } catch (const std::exception& failure) {
        answer.how = ReaderAnswer::How::kThrew;
        answer.thrown = failure.what();
    }
    return answer;
}

// The shortest text that reads back as the same float, without an
// exponent below a billion (250, not 2.5e+02).
std::string FloatText(float value) {
    char text[48] = "";
    int precision = 1;
    for (; precision < 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    const double magnitude = value < 0 ? -static_cast<double>(value) : static_cast<double>(value);
    int wholeDigits = 1;
    for (double scale = 10; scale <= magnitude && wholeDigits < 10; scale *= 10) ++wholeDigits;
    if (magnitude < 1e9 && wholeDigits > precision) precision = wholeDigits;
    std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
    return text;
}

std::string TimeText(int32_t ms) {
    std::string text = std::to_string(ms) + " ms";
    if (ms != 0 && ms % 60000 == 0) return text + " (" + std::to_string(ms / 60000) + " min)";
    if (ms != 0 && ms % 1000 == 0) return text + " (" + std::to_string(ms / 1000) + " s)";
    return text;
}

// "$Kills" names the quest variable "Kills".
std::string QuestName(const std::string& value) { return value.empty() ? value : value.substr(1); }

std::string AnswerText(const char* reader, const ReaderAnswer& answer, const std::string& shown,
                       const std::string& value, bool missionGiven) {
    switch (answer.how) {
        case ReaderAnswer::How::kValue:
            if (value.empty() || value[0] != '$') return std::string(reader) + " " + shown;
            return std::string(reader) + " " + shown + " (quest variable " + QuoteForDisplay(QuestName(value)) + ")";
        case ReaderAnswer::How::kThrew:
            return std::string(reader) + ": the reader throws \"" + answer.thrown + "\"";
        case ReaderAnswer::How::kDefault:
            break;
    }
    const std::string quest = QuoteForDisplay(QuestName(value));
    if (!missionGiven) return std::string(reader) + ": quest variable " + quest + " (give --mission FILE to read it)";
    return std::string(reader) + ": the script's default (quest variable " + quest + " is not defined)";
}

std::string ObjectText(const ReaderAnswer& answer, const sim::World* world) {
    if (answer.how != ReaderAnswer::How::kValue) return AnswerText("object", answer, "", "", true);
    if (answer.value == 0) return "object 0 (none)";
    std::string text = "object " + std::to_string(answer.value);
    const sim::WorldObject* object = world != nullptr ? world->Find(answer.value) : nullptr;
    if (object != nullptr && !object->name.empty()) text += " " + QuoteForDisplay(object->name);
    return text;
}

std::string TrimmedEnd(std::string text) {
    while (!text.empty() && IsWhiteSpace(text.back())) text.pop_back();
    return text;
}

bool HasLetter(const std::string& text) {
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    }
    return false;
}

// Where the number that `value` starts with ends, as the C library's
// readers see it with `base` (white space and a sign first); 0 when it
// starts with no number.
size_t NumberEnd(const std::string& value, int base) {
    char* end = nullptr;
    std::strtol(value.c_str(), &end, base);
    return static_cast<size_t>(end - value.c_str());
}

// True when all of `value` but trailing white space is one number, as the
// float reader reads it ("1.5", "1e3").
bool IsOneFloat(const std::string& value) {
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    return end != value.c_str() && TrimmedEnd(end).empty();
}

// A word that says the unit its first letter picks ("10sec", "2min").
bool IsUnitWord(const std::string& rest) {
    static const char* const kWords[] = {"sec", "secs", "second", "seconds", "min", "mins", "minute", "minutes"};
    for (const char* word : kWords) {
        if (EqualNoCase(rest, word)) return true;
    }
    return false;
}

// The octal trap: "010" is 8, "08" is 0 (while "007" is 7, as it looks).
void CheckLeadingZero(const std::string& value, const ValueReadings& readings, std::vector<std::string>& out) {
    const char* digits = SkipWhiteSpace(value.c_str());
    if (*digits == '+' || *digits == '-') ++digits;
    if (digits[0] != '0' || digits[1] < '0' || digits[1] > '9' || readings.integer.how != ReaderAnswer::How::kValue) {
        return;
    }
    if (std::strtol(value.c_str(), nullptr, 10) == readings.integer.value) return;
    out.push_back(QuoteForDisplay(value) + " read as an integer is " + std::to_string(readings.integer.value) +
                  ": a number that starts with 0 is octal (digits 0 to 7), so 010 is 8 and 08 is 0;"
                  " leave out the leading zero");
}

// A value split where the time reader's number ends: "5ms" is the number
// 5 (as written, blanks and sign skipped) and the rest "ms".
struct NumberAndRest {
    std::string number;
    std::string rest;   // trailing white space dropped
    int32_t plain = 0;  // the number alone read as a time (no unit)
};

// Empty when the value starts with no decimal number, or with one that the
// integer reader reads further (a hexadecimal "0x10": CheckHexadecimalTime).
std::optional<NumberAndRest> SplitAtNumber(const std::string& value) {
    const size_t numberEnd = NumberEnd(value, 10);
    if (numberEnd == 0 || NumberEnd(value, 0) != numberEnd) return std::nullopt;
    NumberAndRest parts;
    parts.number = SkipWhiteSpace(value.substr(0, numberEnd).c_str());
    parts.rest = TrimmedEnd(value.substr(numberEnd));
    parts.plain = strtotime(parts.number.c_str());
    return parts;
}

// The first character of `text`, whole (all bytes of a UTF-8 sequence).
std::string FirstCharacter(const std::string& text) {
    return text.empty() ? text : text.substr(0, CharacterAt(text, 0).length);
}

// "5ms": the byte after the number was taken as the unit, and the rest
// ignored. ("10sec" and "2min" say what their first letter does.)
void CheckUnitByte(const std::string& value, const NumberAndRest& parts, int32_t time,
                   std::vector<std::string>& out) {
    const std::string unit = FirstCharacter(parts.rest);
    if (unit.size() == parts.rest.size() || IsUnitWord(parts.rest)) return;
    out.push_back(QuoteForDisplay(value) + " read as a time is " + TimeText(time) +
                  ": only the one byte right after the number, " + QuoteForDisplay(unit) + ", sets the unit, and " +
                  QuoteForDisplay(parts.rest.substr(unit.size())) + " is ignored (write " + parts.number +
                  " for milliseconds, " + parts.number + "s for seconds, " + parts.number + "m for minutes)");
}

// Why text after a number changes nothing for a time, when it looks as if
// it should (it holds a letter): a fraction, a byte that is no unit, or a
// number of 0 or less, which takes none.
std::string IgnoredUnitReason(const NumberAndRest& parts, int32_t time) {
    if (!HasLetter(parts.rest)) return "";
    if (parts.rest[0] == '.') {
        return "; a time is a whole number, so the time is " + TimeText(time) +
               " (write milliseconds, as in 1500 for one and a half seconds)";
    }
    if (parts.plain > 0) {
        return "; a time's unit is the one byte right after the number, and " +
               QuoteForDisplay(FirstCharacter(parts.rest)) + " is none, so the time is " + TimeText(time) +
               " (write " + parts.number + "s for seconds, " + parts.number + "m for minutes)";
    }
    return "; a time of 0 or less takes no unit, so the time is " + TimeText(time);
}

// "12abc", "1.5s", "5 s": text after the number that the integer and time
// readers do not read. ("1.5" alone is a float, read whole by its reader.)
void CheckIgnoredText(const std::string& value, const NumberAndRest& parts, int32_t time,
                      std::vector<std::string>& out) {
    if (IsOneFloat(value)) return;
    out.push_back(QuoteForDisplay(value) + ": the integer and time readers read only the number " + parts.number +
                  " and ignore " + QuoteForDisplay(parts.rest) + IgnoredUnitReason(parts, time));
}

// Text after the number that the integer and time readers do not read.
void CheckTrailingText(const std::string& value, const ValueReadings& readings, std::vector<std::string>& out) {
    if (readings.time.how != ReaderAnswer::How::kValue) return;
    const std::optional<NumberAndRest> parts = SplitAtNumber(value);
    if (!parts || parts->rest.empty()) return;
    if (readings.time.value != parts->plain) {
        CheckUnitByte(value, *parts, readings.time.value, out);
    } else {
        CheckIgnoredText(value, *parts, readings.time.value, out);
    }
}

// "0x10": the integer reader reads hexadecimal, the time reader does not.
void CheckHexadecimalTime(const std::string& value, const ValueReadings& readings, std::vector<std::string>& out) {
    if (readings.time.how != ReaderAnswer::How::kValue || readings.integer.how != ReaderAnswer::How::kValue) return;
    const char* digits = SkipWhiteSpace(value.c_str());
    if (*digits == '+' || *digits == '-') ++digits;
    if (digits[0] != '0' || (digits[1] != 'x' && digits[1] != 'X') || NumberEnd(value, 0) == NumberEnd(value, 10)) {
        return;
    }
    if (readings.time.value == readings.integer.value) return;
    out.push_back(QuoteForDisplay(value) + " read as a time is " + TimeText(readings.time.value) +
                  ": the time reader reads only decimal digits, not hexadecimal (write the time in decimal)");
}

// The number `value` starts with, as written (sign and all digits), without
// any limit; empty when it starts with no decimal digit.
struct WrittenNumber {
    bool negative = false;
    unsigned long long magnitude = 0;  // ULLONG_MAX for anything larger
};

std::optional<WrittenNumber> ReadWrittenNumber(const std::string& value) {
    const char* scan = SkipWhiteSpace(value.c_str());
    WrittenNumber number;
    if (*scan == '+' || *scan == '-') number.negative = *scan++ == '-';
    if (*scan < '0' || *scan > '9') return std::nullopt;
    errno = 0;
    number.magnitude = std::strtoull(scan, nullptr, 10);
    if (errno == ERANGE) number.magnitude = ULLONG_MAX;
    return number;
}

constexpr unsigned long long kLongestTime = INT32_MAX;  // ms, about 24 days

// "2147483648", "99999999999", "3000000s": a time past the 32-bit range
// wraps around, mostly to a negative time.
void CheckTimeRange(const std::string& value, const ValueReadings& readings, std::vector<std::string>& out) {
    if (readings.time.how != ReaderAnswer::How::kValue) return;
    const std::optional<WrittenNumber> number = ReadWrittenNumber(value);
    if (!number || number->magnitude == 0) return;
    const std::string shown = QuoteForDisplay(value) + " read as a time is " + TimeText(readings.time.value);
    if (number->magnitude > kLongestTime + (number->negative ? 1 : 0)) {
        out.push_back(shown + ": the number is beyond the range of a time, -2147483648 to 2147483647 ms"
                              " (about 24 days), and does not read as written");
        return;
    }
    if (number->negative) return;
    // A unit takes a number in range past it: "3000000s" wraps around.
    const std::optional<NumberAndRest> parts = SplitAtNumber(value);
    const char unit = parts && !parts->rest.empty() ? parts->rest[0] : '\0';
    const unsigned long long factor = TimeUnitFactor(unit);
    if (number->magnitude * factor <= kLongestTime) return;
    out.push_back(shown + ": with its unit the time is beyond the longest time, 2147483647 ms (about 24 days),"
                          " and wraps around");
}

// "0xFFFFFFFF", "99999999999": an integer past the 32-bit range is read as
// the nearest end of it.
void CheckIntegerRange(const std::string& value, const ValueReadings& readings, std::vector<std::string>& out) {
    if (readings.integer.how != ReaderAnswer::How::kValue || NumberEnd(value, 0) == 0) return;
    errno = 0;
    const long long written = std::strtoll(value.c_str(), nullptr, 0);
    const bool beyond = errno == ERANGE || written > INT32_MAX || written < INT32_MIN;
    if (!beyond) return;
    out.push_back(QuoteForDisplay(value) + " read as an integer is " + std::to_string(readings.integer.value) +
                  ": the number is beyond the range of an integer, -2147483648 to 2147483647, so the reader gives"
                  " its nearest end");
}

bool IsHexDigit(char c) { return g_cHexTable[static_cast<unsigned char>(c)] != 0 || c == '0'; }

// "#FFF", "# ff0000", "ff0000": a colour is "#" and six hexadecimal digits;
// anything else reads as black or as another colour, without a word.
void CheckColour(const std::string& value, const ValueReadings& readings, std::vector<std::string>& out) {
    const std::string form = " (a colour is \"#\" and six hexadecimal digits, as in #FF8000)";
    const std::string shown = QuoteForDisplay(value) + " read as a colour is " + ColourText(readings.colour);
    if (!value.empty() && value[0] == '#') {
        if (value.size() < 7) {
            out.push_back(shown + ": it has fewer than six digits after \"#\"" + form);
        } else if (!std::all_of(value.begin() + 1, value.begin() + 7, IsHexDigit)) {
            out.push_back(shown + ": a byte that is not a hexadecimal digit counts as 0" + form);
        }
        return;
    }
    const std::string digits = TrimmedEnd(value);
    if (digits.size() == 6 && std::all_of(digits.begin(), digits.end(), IsHexDigit) && HasLetter(digits)) {
        out.push_back(shown + ": a colour starts with \"#\" (write #" + digits + ")");
    }
}

// Under --mission: a value that names no object, read by the object reader,
// gives 0 (none), not the script's default. A "$" value is a quest
// variable's, a form the object reader has no use for.
void CheckObject(const std::string& value, const ValueReadings& readings, const sim::World* world,
                 std::vector<std::string>& out) {
    if (!readings.objectAsked || readings.object.how != ReaderAnswer::How::kValue || readings.object.value != 0) return;
    if (value.empty() || value[0] == '$' || world == nullptr) return;
    std::string text = QuoteForDisplay(value) + " read as an object names no object of the mission: the object"
                                                " reader gives 0 (none), not the script's default";
    const std::string trimmed = TrimmedEnd(SkipWhiteSpace(value.c_str()));
    const int meant = trimmed != value && !trimmed.empty() ? sim::FindNamed(*world, trimmed) : 0;
    if (meant != 0) {
        text += "; the object " + QuoteForDisplay(trimmed) + " exists: the white space around the name is part of it";
    }
    out.push_back(text);
}

// "$Kills" naming a quest variable the mission does not define.
void CheckQuestVariable(const std::string& value, const ValueReadings& readings, const sim::World* world,
                        std::vector<std::string>& out) {
    if (readings.integer.how != ReaderAnswer::How::kDefault) return;
    const std::string quest = QuestName(value);
    std::string text = "quest variable " + QuoteForDisplay(quest) +
                       " is not defined when the mission starts, so the integer and time readers give the"
                       " script's default";
    const std::string trimmed = TrimmedEnd(quest);
    if (trimmed != quest) {
        text += " (the white space at the end is part of the name";
        if (world != nullptr && world->quests.count(trimmed) != 0) text += "; " + QuoteForDisplay(trimmed) + " is defined";
        text += ")";
    } else {
        text += " (quest variable names are case-sensitive)";
    }
    out.push_back(text);
}

}  // namespace

ValueReadings ReadAsScripts(int obj, const std::string& name, bool askObject) {
    ValueReadings readings;
    const char* key = name.c_str();
    readings.integer = AskTwice(&ParamGetInt, obj, key);
    readings.time = AskTwice(&ParamGetTime, obj, key);
    readings.floating = ParamGetFloat(obj, key, 0.0f);
    const cMultiParm asVariant(ParamGetString(obj, key, ""));
    readings.boolean = static_cast<bool>(asVariant);
    readings.colour = strtocolor(ParamGetString(obj, key, ""));
    readings.objectAsked = askObject;
    if (askObject) readings.object = AskTwice(&ParamGetObject, obj, key);
    return readings;
}

std::string DescribeReadings(const std::string& value, const ValueReadings& readings, const sim::World* world,
                             bool missionGiven) {
    std::string line = AnswerText("integer", readings.integer, std::to_string(readings.integer.value), value,
                                  missionGiven);
    line += ", float " + FloatText(readings.floating);
    line += std::string(", boolean ") + (readings.boolean ? "true" : "false");
    line += ", " + AnswerText("time", readings.time, TimeText(readings.time.value), value, missionGiven);
    line += ", colour " + ColourText(readings.colour);
    if (readings.objectAsked) line += ", " + ObjectText(readings.object, world);
    return line;
}

std::vector<std::string> ValueSurprises(const std::string& value, const ValueReadings& readings,
                                        const sim::World* world, bool missionGiven) {
    std::vector<std::string> surprises;
    if (missionGiven) CheckQuestVariable(value, readings, world, surprises);
    CheckLeadingZero(value, readings, surprises);
    CheckIntegerRange(value, readings, surprises);
    CheckTrailingText(value, readings, surprises);
    CheckHexadecimalTime(value, readings, surprises);
    CheckTimeRange(value, readings, surprises);
    CheckColour(value, readings, surprises);
    if (missionGiven) CheckObject(value, readings, world, surprises);
    return surprises;
}

void AddScriptReadings(NoteReading& reading, int obj, const sim::World* world, bool missionGiven) {
    for (size_t i = 0; i < reading.entries.size(); ++i) {
        NoteEntryReading& entry = reading.entries[i];
        const bool counts = entry.shadowedBy < 0 &&
                            (entry.kind == eNoteEntryKind::kValue || entry.kind == eNoteEntryKind::kNameOnly);
        if (!counts) continue;
        const ValueReadings readings = ReadAsScripts(obj, entry.name, missionGiven);
        entry.scriptsRead = DescribeReadings(entry.value, readings, world, missionGiven);
        for (std::string& surprise : ValueSurprises(entry.value, readings, world, missionGiven)) {
            reading.warnings.push_back(NoteWarning{static_cast<int>(i), std::move(surprise)});
        }
    }
    std::stable_sort(reading.warnings.begin(), reading.warnings.end(),
                     [](const NoteWarning& a, const NoteWarning& b) { return a.entry < b.entry; });
}

}  // namespace brackle_sim
