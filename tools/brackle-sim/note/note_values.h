// What the scripts read from one design-note parameter: the library's own
// typed readers (integer, float, boolean, time, colour, object) asked for
// the parameter through a parameter cache on a simulated host, and the
// surprises a level designer should hear about (a time unit that is not
// what it seems, an octal or half-read integer, an undefined quest
// variable). Nothing here converts a value itself: the numbers shown are
// the readers' answers, and where a check needs to know how far a reader
// read, it asks the module's own reading functions (lib/text/number_read.h,
// ReadTime), the ones the readers call.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_VALUES_H
#define BRACKLE_TOOLS_BRACKLE_SIM_NOTE_NOTE_VALUES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/brackle-sim/common/wording.h"

namespace sim {
struct World;
}

namespace brackle_sim {

struct NoteReading;

// One reader's answer for a value it may refuse to convert.
struct ReaderAnswer {
    enum class How {
        kValue,    // the reader converted the value
        kDefault,  // the reader gave the script's own default ("$" naming an undefined quest variable)
        kThrew,    // the reader threw (the host lacks a service): `thrown` says what
    };
    How how = How::kValue;
    int32_t value = 0;
    std::string thrown;
};

struct ValueReadings {
    ReaderAnswer integer;  // ParamGetInt
    ReaderAnswer time;     // ParamGetTime, in ms
    float floating = 0;    // ParamGetFloat
    bool boolean = false;  // the value as a variant record converts to a boolean
    uint32_t colour = 0;   // strtocolor of ParamGetString
    bool objectAsked = false;
    ReaderAnswer object;  // ParamGetObject, when objectAsked
};

// The readers' answers for parameter `name` of `obj`. `askObject`: also ask
// ParamGetObject (worth it only where the host's world has the mission's
// objects). REQUIRES: a LibraryScope on the host that holds `obj` is open
// and its cache was built; `name` is a parameter that `obj`'s note gives a
// value (not hidden).
ValueReadings ReadAsScripts(int obj, const std::string& name, bool askObject);

// One line (no newline) that shows the readings of `value`: "integer 8,
// float 8, boolean false, time 8 ms, colour #000000[, object ...]".
// `world` names the objects found (may be null); `missionGiven` tells
// whether "$" quest variables could be read at all; `wording` where the
// line is shown (the page has no "--mission FILE").
std::string DescribeReadings(const std::string& value, const ValueReadings& readings, const sim::World* world,
                             bool missionGiven, NoteWording wording);

// The readers a script may read a parameter with, as bits: what a
// surprise is true of, and what the scripts in view declare for a name.
enum : unsigned {
    kReadsText = 1,
    kReadsInteger = 2,
    kReadsFloat = 4,
    kReadsBoolean = 8,
    kReadsTime = 16,
    kReadsColour = 32,
    kReadsObject = 64,
    kReadsList = 128,
};

// The bit of a reader's word ("integer"), 0 for a word that names none.
unsigned ReaderBitOf(const std::string& reader);

// One thing in a value a designer probably did not mean, and the value's
// bytes [at, at + length) it is about; `readers`: the readers it is true of.
struct ValueSurprise {
    std::string text;
    size_t at = 0;
    size_t length = 0;
    unsigned readers = 0;
};

// What the one reader `reader` (its word) reads from `value`: "time
// 5000 ms (5 s)", "text \"Going up\"", "colour #FFCC00". `world`,
// `missionGiven`, `wording`: as for DescribeReadings.
std::string DescribeReading(const std::string& reader, const std::string& value, const ValueReadings& readings,
                            const sim::World* world, bool missionGiven, NoteWording wording);

// What the declared reader `reader` gets wrong of a value the other checks
// leave alone: a word read as a number ("two" as an integer is 0), a name
// read as a colour ("orange" is black); none when the value reads as meant.
std::vector<ValueSurprise> DeclaredReaderSurprises(const std::string& reader, const std::string& value,
                                                   const ValueReadings& readings);

// What in `value`, read as `readings` show, a designer probably did not
// mean; empty when nothing. `world`, `missionGiven`: as above (`world`
// names the objects and quest variables a slip may have meant).
std::vector<ValueSurprise> ValueSurprises(const std::string& value, const ValueReadings& readings,
                                          const sim::World* world, bool missionGiven);

// Asks the readers about every entry of `reading` (a note that object `obj`
// carries as its own) that the module counts, fills each one's
// `scriptsRead` and adds the surprises to the warnings, in entry order.
// Each warning marks the value's characters it is about. `world`,
// `missionGiven`, `wording`: as for DescribeReadings; object names are read
// only when a mission is given. REQUIRES: as ReadAsScripts.
void AddScriptReadings(NoteReading& reading, int obj, const sim::World* world, bool missionGiven, NoteWording wording);

}  // namespace brackle_sim

#endif
