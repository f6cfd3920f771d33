/*
 * Remembers, as events stream in, which script classes were made and whether a starting "Sim" was
 * delivered. The end-of-run question reads both: one such delivery silences the warning, whichever
 * script got it.
 */
#include "tools/brackle-sim/output/sim_start.h"

#include <algorithm>

#include "host/engine_text.h"

namespace brackle_sim {

void SimStartWatch::Take(const sim::TimelineEvent& event) {
    // A create event with value 0 made no script, so it adds no class. Names are compared without
    // case: "KRFoo" after "krfoo" adds nothing.
    if (event.kind == "create" && event.value != 0 &&
        std::none_of(m_classes.begin(), m_classes.end(),
                     [&](const std::string& name) { return EqualNoCase(name, event.text); })) {
        m_classes.push_back(event.text);
    }
    // A delivery to a script: args[0] the class, args[1] "starting" for a starting "Sim".
    if (event.kind == "message" && EqualNoCase(event.text, "Sim") && event.args.size() > 1 &&
        event.args[1] == "starting") {
        m_started = true;
    }
}

std::vector<std::string> SimStartWatch::Lines(const std::vector<std::string>& withoutSim) const {
    if (m_started) return {};
    const auto needsSim = [&](const std::string& made) {
        return std::none_of(withoutSim.begin(), withoutSim.end(),
                            [&](const std::string& quiet) { return EqualNoCase(quiet, made); });
    };
    // With no class made, none_of over the empty list is true, so such a run gets no line.
    if (std::none_of(m_classes.begin(), m_classes.end(), needsSim)) return {};
    return {
        "no script received a starting \"Sim\": a script that acts when the simulation starts (as"
        " KRDifficultyDebug does) did nothing; a mission starts it with the event"
        " { \"message\": \"Sim\", \"starting\": true }"};
}

}  // namespace brackle_sim
