#include "tools/brackle-sim/note/note_values.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

#include "host/engine_text.h"
#include "host/multi_parm.h"
#include "lib/text/number_read.h"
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

// The shortest text that the float reader reads back as the same float, without an
// exponent below a billion (250, not 2.5e+02).
std::string FloatText(float value) {
    char text[48] = "";
    int precision = 1;
    for (; precision < 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (ReadFloat(text) == value) break;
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
                       const std::string& value, bool missionGiven, NoteWording wording) {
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
    if (!missionGiven) {
        const char* give =
            wording == NoteWording::kPage ? " (give a mission to read it)" : " (give --mission FILE to read it)";
        return std::string(reader) + ": quest variable " + quest + give;
    }
    return std::string(reader) + ": the script's default (quest variable " + quest + " is not defined)";
}

std::string ObjectText(const ReaderAnswer& answer, const sim::World* world) {
    if (answer.how != ReaderAnswer::How::kValue) {
        return AnswerText("object", answer, "", "", true, NoteWording::kCommandLine);
    }
    if (answer.value == 0) return "object 0 (none)";
    return "object " + ObjectLabel(world, answer.value);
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

// A surprise about the bytes [at, at + length) of the value, true of the
// readers `readers` (kReads... bits).
void Say(std::vector<ValueSurprise>& out, unsigned readers, std::string text, size_t at, size_t length) {
    out.push_back(ValueSurprise{std::move(text), at, length, readers});
}

// The value's bytes before its first non-white byte, and up to its last one.
size_t LeadingBlanks(const std::string& value) {
    return static_cast<size_t>(SkipWhiteSpace(value.c_str()) - value.c_str());
}
size_t TrimmedLength(const std::string& value) { return TrimmedEnd(value).size(); }

// Where the number that `value` starts with ends, as the integer reader
// reads it with `base` (white space and a sign first); 0 when it starts
// with no number.
size_t NumberEnd(const std::string& value, int base) { return ReadInt32Span(value.c_str(), base).length; }

// True when all of `value` but trailing white space is one number, as the
// float reader reads it ("1.5", "1e3").
bool IsOneFloat(const std::string& value) {
    const sFloatRead read = ReadFloatSpan(value.c_str());
    return read.length != 0 && read.length >= TrimmedLength(value);
}

// A value that starts with a number the integer or float reader reads
// ("12", "0x10", "1.5", "5s", "2,5"): what the designer wrote is a number
// (or a slip of one, which its own warning covers), not an object's name.
bool StartsWithNumber(const std::string& value) {
    return NumberEnd(value, 0) != 0 || ReadFloatSpan(value.c_str()).length != 0;
}

// A word that says the unit its first letter picks ("10sec", "2min").
bool IsUnitWord(const std::string& rest) {
    static const char* const kWords[] = {"sec", "secs", "second", "seconds", "min", "mins", "minute", "minutes"};
    for (const char* word : kWords) {
        if (EqualNoCase(rest, word)) return true;
    }
    return false;
}

// The integer the value starts with, as the reader reads it with base 0:
// the bytes of the number itself (no leading white space).
void MarkNumber(const std::string& value, size_t& at, size_t& length) {
    at = LeadingBlanks(value);
    const size_t end = NumberEnd(value, 0);
    length = end > at ? end - at : 0;
}

// "V read as an integer is N: WHY", the surprise of the integer reader's
// reading of `value`, marked from the number's first byte up to `end` (one
// past the last byte marked). REQUIRES: the integer reader read a value;
// `end` is not before the number's first byte.
void SayIntegerReading(std::vector<ValueSurprise>& out, const std::string& value, const ValueReadings& readings,
                       const std::string& why, size_t end) {
    const size_t at = LeadingBlanks(value);
    Say(out, kReadsInteger,
        QuoteForDisplay(value) + " read as an integer is " + std::to_string(readings.integer.value) + ": " + why, at,
        end - at);
}

// The octal trap: "010" is 8, "08" is 0 (while "007" is 7, as it looks).
void CheckLeadingZero(const std::string& value, const ValueReadings& readings, std::vector<ValueSurprise>& out) {
    const char* digits = SkipWhiteSpace(value.c_str());
    if (*digits == '+' || *digits == '-') ++digits;
    if (digits[0] != '0' || digits[1] < '0' || digits[1] > '9' || readings.integer.how != ReaderAnswer::How::kValue) {
        return;
    }
    const sIntegerRead decimal = ReadInt32Span(value.c_str(), 10);
    if (decimal.value == readings.integer.value) return;
    SayIntegerReading(out, value, readings,
                      "a number that starts with 0 is octal (digits 0 to 7), so 010 is 8 and 08 is 0;"
                      " leave out the leading zero",
                      decimal.length);
}

// A value split where the time reader's number ends: "5ms" is the number
// 5 (as written, blanks and sign skipped) and the rest "ms".
struct NumberAndRest {
    std::string number;
    size_t restAt = 0;  // where the rest starts in the value
    std::string rest;   // trailing white space dropped
    int32_t plain = 0;  // the number alone read as a time (no unit)
};

// Empty when the value starts with no decimal number, or with one that the
// integer reader reads further (a hexadecimal "0x10": CheckHexadecimalTime).
std::optional<NumberAndRest> SplitAtNumber(const std::string& value) {
    const size_t numberEnd = ReadTime(value.c_str()).numberLength;
    if (numberEnd == 0 || NumberEnd(value, 0) != numberEnd) return std::nullopt;
    NumberAndRest parts;
    parts.number = SkipWhiteSpace(value.substr(0, numberEnd).c_str());
    parts.restAt = numberEnd;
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
                   std::vector<ValueSurprise>& out) {
    const std::string unit = FirstCharacter(parts.rest);
    if (unit.size() == parts.rest.size() || IsUnitWord(parts.rest)) return;
    Say(out, kReadsTime,
        QuoteForDisplay(value) + " read as a time is " + TimeText(time) +
            ": only the one byte right after the number, " + QuoteForDisplay(unit) + ", sets the unit, and " +
            QuoteForDisplay(parts.rest.substr(unit.size())) + " is ignored (write " + parts.number +
            " for milliseconds, " + parts.number + "s for seconds, " + parts.number + "m for minutes)",
        parts.restAt + unit.size(), parts.rest.size() - unit.size());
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
               QuoteForDisplay(FirstCharacter(parts.rest)) + " is none, so the time is " + TimeText(time) + " (write " +
               parts.number + "s for seconds, " + parts.number + "m for minutes)";
    }
    return "; a time of 0 or less takes no unit, so the time is " + TimeText(time);
}

// "12abc", "1.5s", "5 s", "2,5": text after the number that the integer and
// time readers do not read, nor the float reader when it stops there too.
// ("1.5" alone is a float, read whole by its reader.)
void CheckIgnoredText(const std::string& value, const NumberAndRest& parts, int32_t time,
                      std::vector<ValueSurprise>& out) {
    if (IsOneFloat(value)) return;
    const bool floatStopsThere = ReadFloatSpan(value.c_str()).length == parts.restAt;
    const char* readers = floatStopsThere ? "the integer, float and time readers" : "the integer and time readers";
    Say(out, kReadsInteger | kReadsTime | kReadsFloat,
        QuoteForDisplay(value) + ": " + readers + " read only the number " + parts.number + " and ignore " +
            QuoteForDisplay(parts.rest) + IgnoredUnitReason(parts, time),
        parts.restAt, parts.rest.size());
}

// Text after the number that the integer and time readers do not read.
void CheckTrailingText(const std::string& value, const ValueReadings& readings, std::vector<ValueSurprise>& out) {
    if (readings.time.how != ReaderAnswer::How::kValue) return;
    const std::optional<NumberAndRest> parts = SplitAtNumber(value);
    if (!parts || parts->rest.empty()) return;
    // Entries on lines of their own: the line-break warning says what happened.
    if (parts->rest.find('\n') != std::string::npos) return;
    if (readings.time.value != parts->plain) {
        CheckUnitByte(value, *parts, readings.time.value, out);
    } else {
        CheckIgnoredText(value, *parts, readings.time.value, out);
    }
}

// "0x10": the integer reader reads hexadecimal, the time reader does not.
void CheckHexadecimalTime(const std::string& value, const ValueReadings& readings, std::vector<ValueSurprise>& out) {
    if (readings.time.how != ReaderAnswer::How::kValue || readings.integer.how != ReaderAnswer::How::kValue) return;
    const char* digits = SkipWhiteSpace(value.c_str());
    if (*digits == '+' || *digits == '-') ++digits;
    if (digits[0] != '0' || (digits[1] != 'x' && digits[1] != 'X') ||
        NumberEnd(value, 0) == ReadTime(value.c_str()).numberLength) {
        return;
    }
    if (readings.time.value == readings.integer.value) return;
    size_t at = 0, length = 0;
    MarkNumber(value, at, length);
    Say(out, kReadsTime,
        QuoteForDisplay(value) + " read as a time is " + TimeText(readings.time.value) +
            ": the time reader reads only decimal digits, not hexadecimal (write the time in decimal)",
        at, length);
}

constexpr uint64_t kLongestTime = INT32_MAX;  // ms, about 24 days

// "2147483648", "99999999999", "3000000s": a time past the 32-bit range
// wraps around, mostly to a negative time.
void CheckTimeRange(const std::string& value, const ValueReadings& readings, std::vector<ValueSurprise>& out) {
    if (readings.time.how != ReaderAnswer::How::kValue) return;
    const sTimeRead read = ReadTime(value.c_str());
    if (read.numberLength == 0 || read.magnitude == 0) return;
    const std::string shown = QuoteForDisplay(value) + " read as a time is " + TimeText(readings.time.value);
    const size_t at = LeadingBlanks(value);
    if (read.magnitude > kLongestTime + (read.negative ? 1 : 0)) {
        Say(out, kReadsTime,
            shown +
                ": the number is beyond the range of a time, -2147483648 to 2147483647 ms"
                " (about 24 days), and does not read as written",
            at, read.numberLength - at);
        return;
    }
    if (read.negative) return;
    // A unit takes a number in range past it: "3000000s" wraps around.
    if (read.magnitude * TimeUnitFactor(read.unit) <= kLongestTime) return;
    Say(out, kReadsTime,
        shown +
            ": with its unit the time is beyond the longest time, 2147483647 ms (about 24 days),"
            " and wraps around",
        at, read.numberLength + 1 - at);
}

// "0xFFFFFFFF", "99999999999": an integer past the 32-bit range is read as
// the nearest end of it.
void CheckIntegerRange(const std::string& value, const ValueReadings& readings, std::vector<ValueSurprise>& out) {
    if (readings.integer.how != ReaderAnswer::How::kValue) return;
    const sIntegerRead read = ReadInt32Span(value.c_str(), 0);
    if (read.length == 0 || !read.beyondRange) return;
    size_t at = 0, length = 0;
    MarkNumber(value, at, length);
    SayIntegerReading(out, value, readings,
                      "the number is beyond the range of an integer, -2147483648 to 2147483647, so the reader"
                      " gives its nearest end",
                      at + length);
}

bool IsHexDigit(char c) { return g_cHexTable[static_cast<unsigned char>(c)] != 0 || c == '0'; }

// "#FFF", "# ff0000", "ff0000": a colour is "#" and six hexadecimal digits;
// anything else reads as black or as another colour, without a word.
void CheckColour(const std::string& value, const ValueReadings& readings, std::vector<ValueSurprise>& out) {
    const std::string form = " (a colour is \"#\" and six hexadecimal digits, as in #FF8000)";
    const std::string shown = QuoteForDisplay(value) + " read as a colour is " + ColourText(readings.colour);
    if (!value.empty() && value[0] == '#') {
        if (value.size() < 7) {
            Say(out, kReadsColour, shown + ": it has fewer than six digits after \"#\"" + form, 0, value.size());
        } else if (!std::all_of(value.begin() + 1, value.begin() + 7, IsHexDigit)) {
            Say(out, kReadsColour, shown + ": a byte that is not a hexadecimal digit counts as 0" + form, 1, 6);
        }
        return;
    }
    const std::string digits = TrimmedEnd(value);
    if (digits.size() == 6 && std::all_of(digits.begin(), digits.end(), IsHexDigit) && HasLetter(digits)) {
        Say(out, kReadsColour, shown + ": a colour starts with \"#\" (write #" + digits + ")", 0, digits.size());
    }
}

// "true", "yes", "on": words that look true, while the integer reader reads
// them as 0 and the boolean reading looks only at the first byte.
void CheckTrueWord(const std::string& value, const ValueReadings& readings, std::vector<ValueSurprise>& out) {
    static const char* const kTrueWords[] = {"true", "yes", "on"};
    const size_t at = LeadingBlanks(value);
    const std::string word = TrimmedEnd(value.substr(at));
    const bool looksTrue = std::any_of(std::begin(kTrueWords), std::end(kTrueWords),
                                       [&word](const char* each) { return EqualNoCase(word, each); });
    if (!looksTrue || readings.integer.how != ReaderAnswer::How::kValue || readings.integer.value != 0) return;
    const std::string shown = QuoteForDisplay(value);
    const std::string advice = " (write 1 for true, 0 for false)";
    Say(out, kReadsInteger | kReadsBoolean,
        readings.boolean ? shown +
                               " reads as integer 0, though as a boolean it is true (that reading looks only at"
                               " the first byte, 1, t or T): the integer reader takes a number, not a word" +
                               advice
                         : shown +
                               " looks true but reads as integer 0 and boolean false: the readers take a number,"
                               " not a word" +
                               advice,
        at, word.size());
}

// Under --mission: a value that names no object, read by the object reader,
// gives 0 (none), not the script's default. Only a value that could be a
// name: a "$" value is a quest variable's, and one that starts with a
// number is a number.
void CheckObject(const std::string& value, const ValueReadings& readings, const sim::World* world,
                 std::vector<ValueSurprise>& out) {
    if (!readings.objectAsked || readings.object.how != ReaderAnswer::How::kValue || readings.object.value != 0) return;
    if (value.empty() || value[0] == '$' || world == nullptr || StartsWithNumber(value)) return;
    std::string text = QuoteForDisplay(value) +
                       " read as an object names no object of the mission: the object"
                       " reader gives 0 (none), not the script's default";
    const std::string trimmed = TrimmedEnd(SkipWhiteSpace(value.c_str()));
    const int meant = trimmed != value && !trimmed.empty() ? sim::FindNamed(*world, trimmed) : 0;
    if (meant != 0) {
        text += "; the object " + QuoteForDisplay(trimmed) + " exists: the white space around the name is part of it";
    }
    Say(out, kReadsObject, text, 0, value.size());
}

// "$Kills" naming a quest variable the mission does not define.
void CheckQuestVariable(const std::string& value, const ValueReadings& readings, const sim::World* world,
                        std::vector<ValueSurprise>& out) {
    if (readings.integer.how != ReaderAnswer::How::kDefault) return;
    const std::string quest = QuestName(value);
    std::string text = "quest variable " + QuoteForDisplay(quest) +
                       " is not defined when the mission starts, so the integer and time readers give the"
                       " script's default";
    const std::string trimmed = TrimmedEnd(quest);
    size_t at = 0, length = value.size();
    if (trimmed != quest) {
        text += " (the white space at the end is part of the name";
        if (world != nullptr && world->quests.count(trimmed) != 0)
            text += "; " + QuoteForDisplay(trimmed) + " is defined";
        text += ")";
        at = 1 + trimmed.size();
        length = value.size() - at;
    } else {
        text += " (quest variable names are case-sensitive";
        if (world != nullptr) {
            for (const auto& defined : world->quests) {
                if (defined.first != quest && EqualNoCase(defined.first, quest)) {
                    text += "; the mission defines " + QuoteForDisplay(defined.first) + ": write $" + defined.first;
                    break;
                }
            }
        }
        text += ")";
    }
    Say(out, kReadsInteger | kReadsTime | kReadsBoolean | kReadsColour, text, at, length);
}

}  // namespace

unsigned ReaderBitOf(const std::string& reader) {
    static const struct {
        const char* word;
        unsigned bit;
    } kBits[] = {{"text", kReadsText}, {"integer", kReadsInteger}, {"float", kReadsFloat},   {"boolean", kReadsBoolean},
                 {"time", kReadsTime}, {"colour", kReadsColour},   {"object", kReadsObject}, {"list", kReadsList}};
    for (const auto& each : kBits) {
        if (reader == each.word) return each.bit;
    }
    return 0;
}

std::string DescribeReading(const std::string& reader, const std::string& value, const ValueReadings& readings,
                            const sim::World* world, bool missionGiven, NoteWording wording) {
    switch (ReaderBitOf(reader)) {
        case kReadsInteger:
            return AnswerText("integer", readings.integer, std::to_string(readings.integer.value), value, missionGiven,
                              wording);
        case kReadsFloat:
            return "float " + FloatText(readings.floating);
        case kReadsBoolean:
            return std::string("boolean ") + (readings.boolean ? "true" : "false");
        case kReadsTime:
            return AnswerText("time", readings.time, TimeText(readings.time.value), value, missionGiven, wording);
        case kReadsColour:
            return "colour " + ColourText(readings.colour);
        case kReadsObject:
            if (readings.objectAsked) return ObjectText(readings.object, world);
            return wording == NoteWording::kPage ? "object (give a mission to find it)"
                                                 : "object (give --mission FILE to find it)";
        case kReadsList: {
            size_t items = value.empty() ? 0 : 1;
            for (char c : value) items += c == ',' ? 1 : 0;
            return "list of " + std::to_string(items) + (items == 1 ? " item" : " items");
        }
        default:
            return "text " + QuoteForDisplay(value);
    }
}

std::vector<ValueSurprise> DeclaredReaderSurprises(const std::string& reader, const std::string& value,
                                                   const ValueReadings& readings) {
    std::vector<ValueSurprise> out;
    const size_t at = LeadingBlanks(value);
    const std::string word = TrimmedEnd(value.substr(at));
    if (word.empty() || word[0] == '$') return out;
    const unsigned bit = ReaderBitOf(reader);
    if ((bit == kReadsInteger || bit == kReadsTime || bit == kReadsFloat) && !StartsWithNumber(value) &&
        HasLetter(word)) {
        static const char* const kTrueWords[] = {"true", "yes", "on"};
        const bool trueWord = std::any_of(std::begin(kTrueWords), std::end(kTrueWords),
                                          [&word](const char* each) { return EqualNoCase(word, each); });
        if (trueWord && bit == kReadsInteger) return out;  // CheckTrueWord says it
        const std::string shown = DescribeReading(reader, value, readings, nullptr, true, NoteWording::kCommandLine);
        const char* article = bit == kReadsInteger ? "an integer" : bit == kReadsTime ? "a time" : "a float";
        Say(out, bit,
            QuoteForDisplay(value) + " read as " + article + " is " + shown.substr(reader.size() + 1) +
                ": the reader takes a number written in digits, not a word",
            at, word.size());
    } else if (bit == kReadsColour && word[0] != '#') {
        const std::string& digits = word;
        const bool sixHex = digits.size() == 6 && std::all_of(digits.begin(), digits.end(), IsHexDigit);
        if (sixHex) return out;  // CheckColour says it
        Say(out, bit,
            QuoteForDisplay(value) + " read as a colour is " + ColourText(readings.colour) +
                ": a colour is \"#\" and six hexadecimal digits, as in #FF8000, not a name",
            at, word.size());
    }
    return out;
}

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
                             bool missionGiven, NoteWording wording) {
    std::string line =
        AnswerText("integer", readings.integer, std::to_string(readings.integer.value), value, missionGiven, wording);
    line += ", float " + FloatText(readings.floating);
    line += std::string(", boolean ") + (readings.boolean ? "true" : "false");
    line += ", " + AnswerText("time", readings.time, TimeText(readings.time.value), value, missionGiven, wording);
    line += ", colour " + ColourText(readings.colour);
    if (readings.objectAsked) line += ", " + ObjectText(readings.object, world);
    return line;
}

std::vector<ValueSurprise> ValueSurprises(const std::string& value, const ValueReadings& readings,
                                          const sim::World* world, bool missionGiven) {
    std::vector<ValueSurprise> surprises;
    if (missionGiven) CheckQuestVariable(value, readings, world, surprises);
    CheckLeadingZero(value, readings, surprises);
    CheckIntegerRange(value, readings, surprises);
    CheckTrailingText(value, readings, surprises);
    CheckHexadecimalTime(value, readings, surprises);
    CheckTimeRange(value, readings, surprises);
    CheckColour(value, readings, surprises);
    CheckTrueWord(value, readings, surprises);
    if (missionGiven) CheckObject(value, readings, world, surprises);
    return surprises;
}

void AddScriptReadings(NoteReading& reading, int obj, const sim::World* world, bool missionGiven, NoteWording wording) {
    for (size_t i = 0; i < reading.entries.size(); ++i) {
        NoteEntryReading& entry = reading.entries[i];
        const bool counts =
            entry.shadowedBy < 0 && (entry.kind == eNoteEntryKind::kValue || entry.kind == eNoteEntryKind::kNameOnly);
        if (!counts) continue;
        const ValueReadings readings = ReadAsScripts(obj, entry.name, missionGiven);
        entry.scriptsRead = DescribeReadings(entry.value, readings, world, missionGiven, wording);
        for (ValueSurprise& surprise : ValueSurprises(entry.value, readings, world, missionGiven)) {
            reading.warnings.push_back(NoteWarning{static_cast<int>(i), std::move(surprise.text),
                                                   entry.valueOffset + surprise.at, surprise.length});
        }
    }
    std::stable_sort(reading.warnings.begin(), reading.warnings.end(),
                     [](const NoteWarning& a, const NoteWarning& b) { return a.entry < b.entry; });
}

}  // namespace brackle_sim
