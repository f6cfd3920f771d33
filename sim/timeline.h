// What the simulated engine would have shown and done, in order: screen
// texts with time and colour, monitor lines, debug commands, quest writes,
// books, messages sent. Services append; tools print.
#ifndef BRACKLE_SIM_TIMELINE_H
#define BRACKLE_SIM_TIMELINE_H

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct TimelineEvent {
    std::string kind;                // "screen", "monitor", "command", "debug-print", "quest-set", "book", ...
    int object = 0;                  // the object the event concerns, 0 when none
    std::string text;                // main text (screen text, monitor line, command name, variable name)
    std::vector<std::string> args;   // further texts (command arguments, art name, ...)
    int timeMs = 0;                  // display time for screen texts
    uint32_t colour = 0;             // colour for screen texts
    int value = 0;                   // integer payload (quest value, ...)
};

class Timeline {
public:
    void Add(TimelineEvent event) { m_events.push_back(std::move(event)); }
    const std::vector<TimelineEvent>& Events() const { return m_events; }
    // Events of one kind, in order.
    std::vector<TimelineEvent> OfKind(const std::string& kind) const;
    void Clear() { m_events.clear(); }

private:
    std::vector<TimelineEvent> m_events;
};

}  // namespace sim

#endif
