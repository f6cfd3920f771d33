// A mission as brackle-sim runs it. Reading a mission file does two things:
//  - the world's content (objects, quest variables, faults, and later
//    links, properties, string tables...) goes straight into the simulated
//    host's world and fault switches;
//  - what the run itself needs is kept here: which script classes to put on
//    which objects, and the events to play, in time order (file order
//    among events of one time).
// The Mission owns its events; the host it was read into must outlive it.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_MISSION_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_MISSION_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {
class SimHost;
class ScriptInstances;
}  // namespace sim

namespace brackle_sim {

// A script class to create on an object, with the place in the file that
// asked for it (for the "no such class" error). Small, since a mission may
// place hundreds of thousands: the class is an index into the mission's
// list of class names, the place two indices.
struct ScriptPlacement {
    int objectId = 0;
    uint32_t classIndex = 0;   // Mission::scriptClasses
    uint32_t objectIndex = 0;  // the object's in "objects"
    uint32_t scriptIndex = 0;  // the class's in the object's "scripts"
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

    // When it happens, in ms from the mission's start: its "atMs", or for
    // an event without one the time of the event before it in the file
    // (0 for the first). The reader orders the events by it.
    int atMs = 0;
};

struct Mission {
    std::string file;                        // as given on the command line
    std::string description;                 // the mission's own one-line description, may be empty
    std::vector<ScriptPlacement> scripts;    // in file order
    std::vector<std::string> scriptClasses;  // each name placed, once, as written

    const std::string& ClassOf(const ScriptPlacement& placement) const { return scriptClasses[placement.classIndex]; }
    // "objects[3].scripts[1]"
    std::string PathOf(const ScriptPlacement& placement) const {
        return "objects[" + std::to_string(placement.objectIndex) + "].scripts[" +
               std::to_string(placement.scriptIndex) + "]";
    }
    std::vector<std::unique_ptr<MissionEvent>> events;  // in the order they are played
    // True when some event gives a time ("atMs"): the run's records then
    // carry the simulated clock (the JSON field "atMs").
    bool timed = false;
};

// Reads the mission into the host it is given (throws MissionError): from
// a file at the command line, from the editor's text on the page.
using MissionReadFunction = std::function<Mission(sim::SimHost&)>;

}  // namespace brackle_sim

#endif
