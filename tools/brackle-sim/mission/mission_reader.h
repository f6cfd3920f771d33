// Reads a mission file into a simulated host and a Mission.
//
// The file is JSON (comments allowed); the format is described in
// MISSION.md. Top-level sections are read in a fixed order (sections.cpp),
// whatever their order in the file, so that events can name objects.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_MISSION_MISSION_READER_H
#define BRACKLE_TOOLS_BRACKLE_SIM_MISSION_MISSION_READER_H

#include <string>

#include "tools/brackle-sim/common/mission.h"

namespace brackle_sim {

// Reads `file` into `host` (world and faults) and returns the run's part.
// Throws MissionError whose text starts with the file name: unreadable
// file or a folder, syntax error (with line and column), unknown field,
// wrong type, duplicate object, unknown object name, a loop...; anything
// else that escapes (std::bad_alloc) is not the mission's fault.
Mission ReadMission(const std::string& file, sim::SimHost& host);

// The same for a mission given as text (the web page's editor), named
// `file` in errors.
Mission ReadMissionText(std::string text, const std::string& file, sim::SimHost& host);

}  // namespace brackle_sim

#endif
