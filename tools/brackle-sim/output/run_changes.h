// What the scripts changed in the world during a run, gathered from the
// timeline's write events as they stream past, for the end of the run:
// the design notes they wrote (each object's note before its first write
// and at the end; an object whose note ended as it began is left out) and
// the links they added or removed (a link both added and removed during
// the run is left out). Quest variables are listed from the world itself.
//
// Cost: one entry per object whose note was written and one per link
// changed, whatever the number of writes.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_RUN_CHANGES_H
#define BRACKLE_TOOLS_BRACKLE_SIM_OUTPUT_RUN_CHANGES_H

#include <map>
#include <string>
#include <vector>

#include "sim/timeline.h"

namespace sim {
class SimHost;
}

namespace brackle_sim {

class RunChanges {
public:
    // Takes note of a timeline event; other kinds are ignored.
    void Take(const sim::TimelineEvent& event);

    struct NoteChange {
        int object = 0;
        std::string before;  // the note as DescribeData reads it ("\"text\""), "" for none
        std::string after;   // the same, at the end
    };
    struct LinkChange {
        bool added = false;  // else removed
        int id = 0;
        std::string flavor;
        int from = 0;
        int to = 0;
        std::string data;  // as the timeline describes it, "" for none
    };
    // Notes whose end differs from their start, by object id.
    // REQUIRES: the run is over (the world is final).
    std::vector<NoteChange> Notes(const sim::SimHost& host) const;
    // Links added and removed, by link id.
    std::vector<LinkChange> Links() const;

    // The text form of both lists, each line without its line end.
    std::vector<std::string> TextLines(const sim::SimHost& host) const;

private:
    std::map<int, std::string> m_notesBefore;  // object -> note before its first write
    std::map<int, LinkChange> m_links;         // link id -> change
};

// A description "\"text\"" without its double quotes; other texts unchanged.
std::string Unquoted(const std::string& description);

}  // namespace brackle_sim

#endif
