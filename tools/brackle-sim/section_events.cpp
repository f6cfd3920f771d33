// "events": what happens during the mission, played in file order.
#include "event_kinds.h"

namespace brackle_sim {

namespace {

// Builds the quoted list for the error message. The separator carries the opening quote, so fields
// a and b give "a", "b" with no leading comma.
std::string ActionList() {
    std::size_t count = 0;
    const EventKind* kinds = EventKinds(&count);
    std::string list;
    for (std::size_t i = 0; i < count; ++i) list += (list.empty() ? "\"" : ", \"") + std::string(kinds[i].actionField) + "\"";
    return list;
}

}  // namespace

void ReadEventsSection(const Json& value, const std::string& path, MissionContext& context) {
    ReadArray(value, path);
    std::size_t count = 0;
    const EventKind* kinds = EventKinds(&count);
    for (std::size_t i = 0; i < value.size(); ++i) {
        JsonFields fields(value[i], IndexPath(path, i));
        const EventKind* kind = nullptr;
        // The search goes on after a match, because only a full pass can find a second action in
        // the same event.
        for (std::size_t k = 0; k < count; ++k) {
            if (!fields.Has(kinds[k].actionField)) continue;
            if (kind != nullptr) {
                throw MissionError(fields.Path(), std::string("an event has one action, found \"") +
                                                      kind->actionField + "\" and \"" + kinds[k].actionField + "\"");
            }
            kind = &kinds[k];
        }
        // An empty object ends up here too, since no kind's field was found in it.
        if (kind == nullptr) throw MissionError(fields.Path(), "an event needs one of the fields " + ActionList());
        // Events are appended in array order, which is the order the runner plays them in.
        context.mission.events.push_back(kind->read(fields, context));
        fields.Finish();
    }
}

}  // namespace brackle_sim
