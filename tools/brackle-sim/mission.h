// A mission as brackle-sim runs it. Reading a mission file does two things:
//  - the world's content (objects, quest variables, faults, and later
//    links, properties, string tables...) goes straight into the simulated
//    host's world and fault switches;
//  - what the run itself needs is kept here: which script classes to put on
//    which objects, and the events to play, in file order.
// The Mission owns its events; the host it was read into must outlive it.
#ifndef BRACKLE_TOOLS_SIM_MISSION_H
#define BRACKLE_TOOLS_SIM_MISSION_H

#include <memory>
#include <string>
#include <vector>

namespace sim {
class SimHost;
class ScriptInstances;
}  // namespace sim

namespace brackle_sim {

// A script class to create on an object, with the place in the file that
// asked for it (for the "no such class" error).
struct ScriptPlacement {
    int objectId = 0;
    std::string className;
    std::string path;
};

// What an event may touch while it runs.
struct MissionRun {
    sim::SimHost& host;
    sim::ScriptInstances& scripts;
};

// One step of the mission's event list.
class MissionEvent {
public:
    virtual ~MissionEvent() = default;
    // Plays the event. Must not throw for anything the module does.
    virtual void Run(MissionRun& run) = 0;
};

struct Mission {
    std::string file;         // as given on the command line
    std::string description;  // the mission's own one-line description, may be empty
    std::vector<ScriptPlacement> scripts;  // in file order
    std::vector<std::unique_ptr<MissionEvent>> events;
};

}  // namespace brackle_sim

#endif
