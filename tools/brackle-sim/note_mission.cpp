// The mission form of "brackle-sim note" reads missions with the same
// reader as a run, so the world it explains is the world a run starts from
// (before any event).
#include "mission_reader.h"
#include "note_command.h"

namespace brackle_sim {

void LoadMissionWorld(const std::string& file, sim::SimHost& host) { ReadMission(file, host); }

}  // namespace brackle_sim
