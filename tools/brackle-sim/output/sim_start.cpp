#include "tools/brackle-sim/output/sim_start.h"

#include "host/engine_text.h"

namespace brackle_sim {

void SimStartWatch::Take(const sim::TimelineEvent& event) {
    if (event.kind == "create" && event.value != 0) m_scripts = true;
    // A delivery to a script: args[0] the class, args[1] "starting" for a starting "Sim".
    if (event.kind == "message" && EqualNoCase(event.text, "Sim") && event.args.size() > 1 &&
        event.args[1] == "starting") {
        m_started = true;
    }
}

std::vector<std::string> SimStartWatch::Lines() const {
    if (!m_scripts || m_started) return {};
    return {
        "no script received a starting \"Sim\": a script that acts when the simulation starts (as"
        " KRDifficultyDebug does) did nothing; a mission starts it with the event"
        " { \"message\": \"Sim\", \"starting\": true }"};
}

}  // namespace brackle_sim
