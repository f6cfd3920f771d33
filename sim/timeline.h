// What the simulated engine would have shown and done, in order: screen
// texts with time and colour, monitor lines, debug commands, quest writes,
// books, messages sent and delivered. Services append; tools print.
//
// Two ways to read it: kept (the default; tests read Events() afterwards)
// or streamed (a tool hands each event to a sink the moment it happens, so
// a long run needs no memory per event and shows its progress as it goes).
//
// The records of the scripts' life and of message delivery (made by
// ScriptInstances, sim/script_instances.h), field by field:
//  - "create", one per factory call: object: the object; text: the class;
//    value: 1 when an instance came back, 0 when the factory returned null.
//  - "message", before a delivery's handlers run: object: the recipient;
//    text: the message name; args: the script class and, for "Sim",
//    "starting" or "ending"; for a message with data (Message::DataShown),
//    that second argument ("" but for "Sim") and then the three values;
//    value: the sender, 0 for the host.
//  - "answer", after them: object and text as for "message"; args: the
//    class and the reply's description, "" when the handler left it
//    undefined; then kNoSignOfAHandler when the answer was 1, the reply
//    undefined and the scripts asked nothing of the host that its ledger
//    or timeline sees, as when no handler took the message; value: the
//    handler's result.
//  - "undelivered", a message whose recipient has no instance: object: the
//    recipient; text: the message name; value: the sender; args: why: "no
//    such object", "no script on it" or "its factory failed"; a message to
//    "all" when no object has a script: object 0, "no object has a script".
//  - "stopped", a chain deeper than ScriptInstances::kMaxNesting: text: why.
// Every event carries the depth of the deliveries in progress
// (TimelineEvent::depth): a delivery's "message" and "answer" records that
// of whoever made it, what its handlers do one more.
#ifndef BRACKLE_SIM_TIMELINE_H
#define BRACKLE_SIM_TIMELINE_H

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct TimelineEvent {
    std::string kind;               // "screen", "monitor", "command", "debug-print", "quest-set", "book", ...
    int object = 0;                 // the object the event concerns, 0 when none
    std::string text;               // main text (screen text, monitor line, command name, variable name)
    std::vector<std::string> args;  // further texts (command arguments, art name, ...)
    int timeMs = 0;                 // display time for screen texts
    uint32_t colour = 0;            // colour for screen texts
    int value = 0;                  // integer payload (quest value, ...)
    std::string flavor;             // the link flavor's name, for a broadcast along links of one; "" otherwise
    // How many message deliveries were in progress when it happened: 0 for
    // what the mission itself does, 1 inside a handler of a delivery it
    // made, and so on; -1 when added: the timeline's current depth.
    int depth = -1;
    // The simulated clock when it happened, in ms from the mission's start
    // (a mission's timed events move it); -1 when added: the timeline's
    // current clock.
    int atMs = -1;
};

// Receives streamed events. Must not add events to the timeline it reads.
class TimelineSink {
public:
    virtual ~TimelineSink() = default;
    virtual void Take(const TimelineEvent& event) = 0;
};

class Timeline {
public:
    // Adds `event`, after the held one if there is one (see Hold).
    void Add(TimelineEvent event) {
        FlushHeld();
        AddNow(std::move(event));
    }

    // Keeps `event` back while what the host is asked next decides how it
    // ends: TakeHeld hands it back to be completed and added; the next Add,
    // Hold, StreamTo or FlushHeld adds it as it is first. Its depth and
    // clock are taken now (the delivery it belongs to).
    void Hold(TimelineEvent event) {
        FlushHeld();
        if (event.depth < 0) event.depth = m_depth;
        if (event.atMs < 0) event.atMs = m_clockMs;
        m_held = std::move(event);
        m_holding = true;
    }
    // The held event, given up (kind "" when none is held).
    TimelineEvent TakeHeld() {
        TimelineEvent held;
        if (m_holding) held = std::move(m_held);
        m_holding = false;
        return held;
    }
    // Adds the held event as it is, if there is one.
    void FlushHeld() {
        if (!m_holding) return;
        m_holding = false;
        AddNow(std::move(m_held));
    }
    // The kept events (none while streaming).
    const std::vector<TimelineEvent>& Events() const { return m_events; }
    // Events of one kind, in order.
    std::vector<TimelineEvent> OfKind(const std::string& kind) const;
    void Clear() { m_events.clear(); }
    // How many events were ever added, kept or streamed (Clear keeps it).
    uint64_t Added() const { return m_added; }

    // The depth that events added from now on get (see TimelineEvent);
    // the host's message delivery keeps it. REQUIRES: depth >= 0.
    void SetDepth(int depth) { m_depth = depth; }
    int Depth() const { return m_depth; }

    // The simulated clock that events added from now on carry (see
    // TimelineEvent::atMs); the mission's runner moves it, never back.
    // REQUIRES: ms >= ClockMs().
    void SetClockMs(int ms) { m_clockMs = ms; }
    int ClockMs() const { return m_clockMs; }

    // From now on hands every event to `sink` instead of keeping it; the
    // events kept so far go to it first, in order. Null: keep them again.
    // REQUIRES: `sink` outlives its use here (stream to null before it goes).
    void StreamTo(TimelineSink* sink);

private:
    void AddNow(TimelineEvent event) {
        ++m_added;
        if (event.depth < 0) event.depth = m_depth;
        if (event.atMs < 0) event.atMs = m_clockMs;
        if (m_sink != nullptr) {
            m_sink->Take(event);
        } else {
            m_events.push_back(std::move(event));
        }
    }

    TimelineEvent m_held;
    bool m_holding = false;
    std::vector<TimelineEvent> m_events;
    TimelineSink* m_sink = nullptr;
    int m_depth = 0;
    int m_clockMs = 0;
    uint64_t m_added = 0;
};

}  // namespace sim

#endif
