// "events": what happens during the mission, played in file order.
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
};

// Built from the table, so a new row also appears in the error text; the two rows give "message",
// "note", each in its quotes.
std::string ActionList() {
    std::string list;
    for (const EventKind& kind : kEventKinds) list += (list.empty() ? "\"" : ", \"") + std::string(kind.actionField) + "\"";
    return list;
}

}  // namespace

void ReadEventsSection(const Json& value, const std::string& path, MissionContext& context) {
    ReadArray(value, path);
    for (std::size_t i = 0; i < value.size(); ++i) {
        JsonFields fields(value[i], IndexPath(path, i));
        const EventKind* kind = nullptr;
        // The search goes on after a match, so an event with both "message" and "note" is refused
        // instead of being read as the first.
        for (const EventKind& candidate : kEventKinds) {
            if (!fields.Has(candidate.actionField)) continue;
            if (kind != nullptr) {
                throw MissionError(fields.Path(), std::string("an event has one action, found \"") +
                                                      kind->actionField + "\" and \"" + candidate.actionField + "\"");
            }
            kind = &candidate;
        }
        if (kind == nullptr) throw MissionError(fields.Path(), "an event needs one of the fields " + ActionList());
        context.mission.events.push_back(kind->read(fields, context));
        // Comes after the kind's reader has taken its fields, so that only fields it does not know
        // are left to refuse.
        fields.Finish();
    }
}

}  // namespace brackle_sim
