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
