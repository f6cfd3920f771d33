// "events": what happens during the mission, played in time order: each
// event at its "atMs", or, without one, at the time of the event before it
// in the file (0 for the first); events of one time in file order, so a
// mission that gives no time plays in file order.
#include <algorithm>
#include <optional>

#include "tools/brackle-sim/mission/event_kinds.h"

namespace brackle_sim {

namespace {

// One row of the table: the field whose presence marks an event as this kind, and the reader that
// turns such an event into an entry of the mission.
struct EventKind {
    const char* actionField;
    tEventReader read;
};

const EventKind kEventKinds[] = {
    {"message", &ReadMessageEvent},
    {"note", &ReadNoteEvent},
    {"link", &ReadLinkEvent},
    {"unlink", &ReadUnlinkEvent},
};

std::string ActionList() {
    std::string list;
    for (const EventKind& kind : kEventKinds)
        list += (list.empty() ? "\"" : ", \"") + std::string(kind.actionField) + "\"";
    return list;
}

// The event's "atMs", when it gives one: a time in ms, 0 or more.
std::optional<int> ReadTime(JsonFields& fields) {
    const Json* at = fields.Take("atMs");
    if (at == nullptr) return std::nullopt;
    const int32_t ms = ReadInt32(*at, fields.PathOf("atMs"));
    if (ms < 0) throw MissionError(fields.PathOf("atMs"), "a time is 0 ms or more, not " + std::to_string(ms));
    return ms;
}

bool Earlier(const std::unique_ptr<MissionEvent>& a, const std::unique_ptr<MissionEvent>& b) {
    return a->atMs < b->atMs;
}

}  // namespace

void ReadEventsSection(const Json& value, const std::string& path, MissionContext& context) {
    ReadArray(value, path);
    std::vector<std::unique_ptr<MissionEvent>>& events = context.mission.events;
    int time = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        JsonFields fields(value[i], IndexPath(path, i));
        const EventKind* kind = nullptr;
        for (const EventKind& candidate : kEventKinds) {
            if (!fields.Has(candidate.actionField)) continue;
            if (kind != nullptr) {
                throw MissionError(fields.Path(), std::string("an event has one action, found \"") + kind->actionField +
                                                      "\" and \"" + candidate.actionField + "\"");
            }
            kind = &candidate;
        }
        if (kind == nullptr) throw MissionError(fields.Path(), "an event needs one of the fields " + ActionList());
        std::unique_ptr<MissionEvent> event = kind->read(fields, context);
        if (const std::optional<int> at = ReadTime(fields)) {
            time = *at;
            context.mission.timed = true;
        }
        event->atMs = time;
        events.push_back(std::move(event));
        fields.Finish();
    }
    // Stable: events of one time keep their file order.
    if (!std::is_sorted(events.begin(), events.end(), &Earlier))
        std::stable_sort(events.begin(), events.end(), &Earlier);
}

}  // namespace brackle_sim
