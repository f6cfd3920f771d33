// MissionError: what is wrong with a mission, and where. The place is a
// path into the mission's JSON ("objects[0].scripts[1]") or a line and
// column for syntax errors; the reader puts the file name in front.
//
// Every error is one line of reasonable length: a value taken from the
// mission or the module is quoted through Quoted() (display_quote.h), which
// shortens it, so a 5 MB class name does not make a 5 MB message.
#ifndef BRACKLE_TOOLS_SIM_MISSION_ERROR_H
#define BRACKLE_TOOLS_SIM_MISSION_ERROR_H

#include <stdexcept>
#include <string>

#include "tools/brackle-sim/common/display_quote.h"

namespace brackle_sim {

class MissionError : public std::runtime_error {
public:
    // `place` may be empty (the mission as a whole).
    MissionError(const std::string& place, const std::string& problem)
        : std::runtime_error(place.empty() ? problem : place + ": " + problem) {}
};

}  // namespace brackle_sim

#endif
