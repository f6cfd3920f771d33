// The small records ScriptTest (script_fixture.h) hands a test: where a
// fixture call was made, a screen text with its colour and time, and the
// reply a Send got. Plain values, compared and printed by GoogleTest.
#ifndef BRACKLE_TESTS_SUPPORT_SCRIPT_RECORDS_H
#define BRACKLE_TESTS_SUPPORT_SCRIPT_RECORDS_H

#include <cstdint>
#include <ostream>
#include <string>

#include "host/records.h"

// The test's own line: a fixture call takes one as its last argument,
// defaulted, so that a set-up mistake is reported at the line that made it
// rather than inside the fixture. The defaults are evaluated where the
// fixture call is written (the compiler's call-site builtins). Explicit,
// so that no text argument of a fixture call ever converts to one.
struct CalledFrom {
    explicit CalledFrom(const char* file = __builtin_FILE(), int line = __builtin_LINE()) : file(file), line(line) {}
    const char* file;
    int line;
};

// A screen text as the host showed it: the text, its colour ("#RRGGBB"
// read with red in the low byte) and its display time in ms.
struct ScreenText {
    std::string text;
    uint32_t colour = 0;
    int timeMs = 0;

    bool operator==(const ScreenText& other) const {
        return text == other.text && colour == other.colour && timeMs == other.timeMs;
    }
    bool operator!=(const ScreenText& other) const { return !(*this == other); }
};

inline void PrintTo(const ScreenText& shown, std::ostream* out) {
    *out << "{\"" << shown.text << "\", colour 0x" << std::hex << shown.colour << std::dec << ", " << shown.timeMs
         << " ms}";
}

// The reply a delivery's scripts wrote, copied out of the host's record
// (whose text the host frees). `type` is kMT_Undef when no handler wrote one.
struct ScriptReply {
    int32_t type = kMT_Undef;             // an eMultiParmType code
    int32_t intValue = 0;                 // kMT_Int and kMT_Bool
    float floatValue = 0.0f;              // kMT_Float
    std::string text;                     // kMT_String
    mxs_vector vector{0.0f, 0.0f, 0.0f};  // kMT_Vector
    std::string shown;                    // as the timeline shows it: 3, "open", (1,2,3), true; "" when undefined
};

inline void PrintTo(const ScriptReply& reply, std::ostream* out) {
    *out << "reply of type " << reply.type << ": " << (reply.shown.empty() ? "(none)" : reply.shown);
}

#endif
