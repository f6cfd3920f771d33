// MissionError: what is wrong with a mission, and where. The place is a
// path into the mission's JSON ("objects[0].scripts[1]") or a line and
// column for syntax errors; the reader puts the file name in front.
//
// Every error is one line of reasonable length: a value taken from the
// mission or the module is quoted through Quoted(), which shortens it, so
// a 5 MB class name does not make a 5 MB message.
#ifndef BRACKLE_TOOLS_SIM_MISSION_ERROR_H
#define BRACKLE_TOOLS_SIM_MISSION_ERROR_H

#include <cstddef>
#include <stdexcept>
#include <string>

namespace brackle_sim {

class MissionError : public std::runtime_error {
public:
    // `place` may be empty (the mission as a whole).
    MissionError(const std::string& place, const std::string& problem)
        : std::runtime_error(place.empty() ? problem : place + ": " + problem) {}
};

// The longest piece of a value that an error repeats, in bytes.
constexpr std::size_t kErrorValueBytes = 60;

// `text` as an error repeats it: whole when short, else its first
// kErrorValueBytes bytes (never ending inside a UTF-8 sequence) and "...".
std::string Shortened(const std::string& text);

// `text` shortened and between double quotes, control bytes escaped as the
// note explainer shows them, so the error stays one line.
std::string Quoted(const std::string& text);

}  // namespace brackle_sim

#endif
