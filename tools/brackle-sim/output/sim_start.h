// Whether the scripts of a run ever received a starting "Sim", gathered
// from the timeline as it streams past: a script that acts when the
// simulation starts (KRDifficultyDebug applies its difficulty then) does
// nothing in a mission that never starts it, and the end of the run says
// so instead of ending in silence. Space grows with the classes made, not
// with the run.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_SIM_START_H
#define BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_SIM_START_H

#include <string>
#include <vector>

#include "sim/timeline.h"

namespace brackle_sim {

class SimStartWatch {
public:
    // Takes note of a timeline event; kinds other than "create" and
    // "message" are ignored.
    void Take(const sim::TimelineEvent& event);

    // The line for a run whose scripts were made but never received a
    // starting "Sim"; none otherwise, and none when every class made is in
    // `withoutSim` (classes that declare they handle no "Sim").
    std::vector<std::string> Lines(const std::vector<std::string>& withoutSim) const;

private:
    std::vector<std::string> m_classes;  // the classes made, each once
    bool m_started = false;
};

}  // namespace brackle_sim

#endif
