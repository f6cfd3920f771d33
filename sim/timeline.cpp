/*
 * Copies out recorded events by kind and switches the timeline between keeping and streaming.
 */
#include "sim/timeline.h"

namespace sim {

std::vector<TimelineEvent> Timeline::OfKind(const std::string& kind) const {
    std::vector<TimelineEvent> matching;
    for (const auto& event : m_events) {
        if (event.kind == kind) matching.push_back(event);
    }
    return matching;
}

}  // namespace sim

namespace sim {

void Timeline::StreamTo(TimelineSink* sink) {
    // Flushed before the switch, so a held event still goes where earlier events went.
    FlushHeld();
    m_sink = sink;
    if (m_sink == nullptr) return;
    std::vector<TimelineEvent> kept;
    kept.swap(m_events);
    for (const TimelineEvent& event : kept) m_sink->Take(event);
}

}  // namespace sim
