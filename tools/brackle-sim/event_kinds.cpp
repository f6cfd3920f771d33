/*
 * Holds the fixed table that pairs each action field name with the reader that builds its event.
 */
#include "event_kinds.h"

namespace brackle_sim {

namespace {

const EventKind kEventKinds[] = {
    {"message", &ReadMessageEvent},
    {"note", &ReadNoteEvent},
};

}  // namespace

const EventKind* EventKinds(std::size_t* count) {
    *count = sizeof kEventKinds / sizeof kEventKinds[0];
    return kEventKinds;
}

}  // namespace brackle_sim
