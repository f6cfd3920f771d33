/*
 * Shows what the script readers make of a parameter value and warns where that is likely to
 * surprise. ReadAsScripts asks the module's readers by object and name, DescribeReadings puts the
 * answers on one line, and ValueSurprises compares them with the text of the value.
 * AddScriptReadings does this for each entry of a note that counts. The readers need the module's
 * cache, so callers must have a library scope open with a cache built; the other steps work on the
 * collected ValueReadings.
 */
#include "note_values.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "host/engine_text.h"
#include "host/multi_parm.h"
#include "lib/param_accessors.h"
#include "lib/text_convert.h"
#include "note_reading.h"
#include "sim/world.h"

namespace brackle_sim {

namespace {

using ReaderFunction = int (*)(int, const char*, int);

// A reader asked with two different defaults: the same answer is the
// value's own, different answers are the defaults coming back.
ReaderAnswer AskTwice(ReaderFunction reader, int obj, const char* name) {
    // The defaults are 0 and 1, so a value of 1 gives 1 twice and counts as a value, while a
    // reader that falls back gives 0 and then 1. An exception from either call becomes part of the
    // answer, so one failing reader does not stop the others.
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
    // Tries 1 to 8 digits and leaves `precision` at 9 when none of them reads back the same; 9
    // significant digits are enough for any float.
    for (; precision < 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    const double magnitude = value < 0 ? -static_cast<double>(value) : static_cast<double>(value);
    int wholeDigits = 1;
    // Counts the digits before the decimal point, up to 10; that limit also ends the loop for
    // infinity.
    for (double scale = 10; scale <= magnitude && wholeDigits < 10; scale *= 10) ++wholeDigits;
    // The %g format switches to an exponent when the number has more whole digits than the
    // precision. 250 needs only 2 digits to read back but has 3 whole ones, so the precision
    // becomes 3 and the text "250".
    if (magnitude < 1e9 && wholeDigits > precision) precision = wholeDigits;
    std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
    return text;
}

std::string TimeText(int32_t ms) {
    std::string text = std::to_string(ms) + " ms";
    // Minutes are tried first, since whole minutes are whole seconds too: 120000 shows 2 min,
    // 90000 shows 90 s, and 1500 only its milliseconds.
    if (ms != 0 && ms % 60000 == 0) return text + " (" + std::to_string(ms / 60000) + " min)";
    if (ms != 0 && ms % 1000 == 0) return text + " (" + std::to_string(ms / 1000) + " s)";
    return text;
}

// The lowest byte is printed first, so 0x112233 becomes "#332211"; bits above the lowest 24 are
// not shown.
std::string ColourText(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

// "$Kills" names the quest variable "Kills".
std::string QuestName(const std::string& value) { return value.empty() ? value : value.substr(1); }

// `shown` is used only when the reader gave a value. A reader that fell back to its default is
// explained by a quest variable, and whether a mission was given decides between "not read" and
// "not defined".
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
    // 0 is no object, so it is not looked up in the world.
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
    // When nothing converts, strtol sets `end` to the start, which gives 0. For "0x10" base 10
    // stops after the 0 and gives 1, while base 0 reads the whole and gives 4.
    char* end = nullptr;
    std::strtol(value.c_str(), &end, base);
    return static_cast<size_t>(end - value.c_str());
}

// True when all of `value` but trailing white space is one number, as the
// float reader reads it ("1.5", "1e3").
bool IsOneFloat(const std::string& value) {
    // "1.5 " is accepted, "1.5s" is not because of the s, and a text without a number fails the
    // first test.
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    return end != value.c_str() && TrimmedEnd(end).empty();
}

// A word that says the unit its first letter picks ("10sec", "2min").
bool IsUnitWord(const std::string& rest) {
    static const char* const kWords[] = {"sec", "secs", "second", "seconds", "min", "mins", "minute", "minutes"};
    // The whole rest must match, apart from letter case: " sec" with a blank in front is not a
    // unit word.
    for (const char* word : kWords) {
        if (EqualNoCase(rest, word)) return true;
    }
    return false;
}

// The octal trap: "010" is 8, "08" is 0 (while "007" is 7, as it looks).
void CheckLeadingZero(const std::string& value, const ValueReadings& readings, std::vector<std::string>& out) {
    const char* digits = SkipWhiteSpace(value.c_str());
    if (*digits == '+' || *digits == '-') ++digits;
    // The second character is looked at only after the first is known to be 0, so an empty value
    // is not read past its end. A plain "0" and "0x10" have no digit after the 0 and are left
    // alone.
    if (digits[0] != '0' || digits[1] < '0' || digits[1] > '9' || readings.integer.how != ReaderAnswer::How::kValue) {
        return;
    }
    // Compares the decimal reading, which is what the designer sees, with the real one: "010" is
    // 10 against 8 and is reported, "007" is 7 both ways and is not.
    if (std::strtol(value.c_str(), nullptr, 10) == readings.integer.value) return;
    out.push_back(QuoteForDisplay(value) + " read as an integer is " + std::to_string(readings.integer.value) +
                  ": a number that starts with 0 is octal (digits 0 to 7), so 010 is 8 and 08 is 0;"
                  " leave out the leading zero");
}

// Text after the number that the integer and time readers do not read.
void CheckTrailingText(const std::string& value, const ValueReadings& readings, std::vector<std::string>& out) {
    if (readings.time.how != ReaderAnswer::How::kValue) return;
    const size_t numberEnd = NumberEnd(value, 10);
    // A hexadecimal integer ("0x10") is read further by the integer reader
    // than by the time reader; its text says what it is.
    if (numberEnd == 0 || NumberEnd(value, 0) != numberEnd) return;
    const std::string rest = TrimmedEnd(value.substr(numberEnd));
    if (rest.empty()) return;
    // SkipWhiteSpace returns a pointer into a temporary string; it is copied into `number` before
    // that temporary ends.
    const std::string number = SkipWhiteSpace(value.substr(0, numberEnd).c_str());
    // The time of the bare number is the yardstick: for "10sec" it is 10, and a reading that
    // differs from it shows that the byte after the number acted as a unit.
    const int32_t plain = strtotime(number.c_str());
    const int32_t time = readings.time.value;
    if (time != plain) {
        // The byte after the number was taken as the unit.
        if (rest.size() == 1 || IsUnitWord(rest)) return;
        out.push_back(QuoteForDisplay(value) + " read as a time is " + TimeText(time) +
                      ": only the one byte right after the number, " + QuoteForDisplay(rest.substr(0, 1)) +
                      ", sets the unit, and " + QuoteForDisplay(rest.substr(1)) + " is ignored (write " + number +
                      " for milliseconds, " + number + "s for seconds, " + number + "m for minutes)");
        return;
    }
    if (IsOneFloat(value)) return;  // "1.5": a float, read whole by the float reader
    std::string text = QuoteForDisplay(value) + ": the integer and time readers read only the number " + number +
                       " and ignore " + QuoteForDisplay(rest);
    // Without a letter, as in "10,20", nobody meant a unit, so the text about times is left out.
    if (HasLetter(rest)) {
        // "1.5s" comes here: the time reader stops at the point and the time is 1 ms, not one and
        // a half seconds.
        if (rest[0] == '.') {
            text += "; a time is a whole number, so the time is " + TimeText(time) +
                    " (write milliseconds, as in 1500 for one and a half seconds)";
        } else if (plain > 0) {
            // "10 sec" comes here: the byte after the number is a blank, so the word behind it has
            // no effect.
            text += "; a time's unit is the one byte right after the number, and " +
                    QuoteForDisplay(rest.substr(0, 1)) + " is none, so the time is " + TimeText(time) + " (write " +
                    number + "s for seconds, " + number + "m for minutes)";
        } else {
            text += "; a time of 0 or less takes no unit, so the time is " + TimeText(time);
        }
    }
    out.push_back(text);
}

}  // namespace

ValueReadings ReadAsScripts(int obj, const std::string& name, bool askObject) {
    ValueReadings readings;
    const char* key = name.c_str();
    // Integer, time and object are asked through AskTwice, so a fallback to the default can be
    // told from a value. Float, boolean and colour are read once with a fixed default, and for
    // them the two look the same.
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
    // Integer and time go through AnswerText because they may have fallen back or thrown; float,
    // boolean and colour have no such state and are printed directly.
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
                                        bool missionGiven) {
    std::vector<std::string> surprises;
    // Without a mission an undefined quest variable is no surprise, and the line from
    // DescribeReadings already tells how to have it read.
    if (missionGiven && readings.integer.how == ReaderAnswer::How::kDefault) {
        surprises.push_back("quest variable " + QuoteForDisplay(QuestName(value)) +
                            " is not defined when the mission starts, so the integer and time readers give the"
                            " script's default (quest variable names are case-sensitive)");
    }
    CheckLeadingZero(value, readings, surprises);
    CheckTrailingText(value, readings, surprises);
    return surprises;
}

void AddScriptReadings(NoteReading& reading, int obj, const sim::World* world, bool missionGiven) {
    for (size_t i = 0; i < reading.entries.size(); ++i) {
        NoteEntryReading& entry = reading.entries[i];
        // The readers look up by name, so asking for an overridden entry would show the value of
        // the entry that wins. Hiding entries and those without a name have no value to read.
        const bool counts = entry.shadowedBy < 0 &&
                            (entry.kind == eNoteEntryKind::kValue || entry.kind == eNoteEntryKind::kNameOnly);
        if (!counts) continue;
        // The object reader is asked only with a mission, since without one the world holds no
        // objects that the value could name.
        const ValueReadings readings = ReadAsScripts(obj, entry.name, missionGiven);
        entry.scriptsRead = DescribeReadings(entry.value, readings, world, missionGiven);
        for (std::string& surprise : ValueSurprises(entry.value, readings, missionGiven)) {
            reading.warnings.push_back(NoteWarning{static_cast<int>(i), std::move(surprise)});
        }
    }
    // The warnings from parsing come first in the list and those of the readers were appended.
    // Sorting by entry brings each entry's warnings together, and the stable sort keeps its parse
    // warnings ahead of its reader warnings.
    std::stable_sort(reading.warnings.begin(), reading.warnings.end(),
                     [](const NoteWarning& a, const NoteWarning& b) { return a.entry < b.entry; });
}

}  // namespace brackle_sim
