// The kinds of entries of the "events" section. Each entry is an object
// with exactly one action field, which names its kind ("message": ...);
// the other fields belong to that kind, but "atMs" (when it happens), which
// any event may give (section_events.cpp). To add a kind: write its reader in
// a file of its own (event_<kind>.cpp), declare it here, add a row to the
// table in section_events.cpp, and document it in MISSION.md.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_MISSION_EVENT_KINDS_H
#define BRACKLE_TOOLS_BRACKLE_SIM_MISSION_EVENT_KINDS_H

#include <memory>
#include <string>

#include "tools/brackle-sim/mission/sections.h"

namespace brackle_sim {

// Reads an entry whose action field is this kind's. `fields` holds the
// entry; the reader takes the fields it knows (its action field included);
// the caller rejects the rest. Throws MissionError.
typedef std::unique_ptr<MissionEvent> (*tEventReader)(JsonFields& fields, MissionContext& context);

std::unique_ptr<MissionEvent> ReadMessageEvent(JsonFields& fields, MissionContext& context);
std::unique_ptr<MissionEvent> ReadNoteEvent(JsonFields& fields, MissionContext& context);
std::unique_ptr<MissionEvent> ReadLinkEvent(JsonFields& fields, MissionContext& context);
std::unique_ptr<MissionEvent> ReadUnlinkEvent(JsonFields& fields, MissionContext& context);

}  // namespace brackle_sim

#endif
