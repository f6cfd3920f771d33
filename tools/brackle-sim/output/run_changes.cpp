/*
 * Folds write events into two maps while a run goes on, and turns them into lists and text at its
 * end. Take keeps the note from before an object's first write and the latest change of each link.
 * Notes compares the kept text with the world's final state, so it needs the host, while Links
 * rests on the events alone. TextLines words both lists.
 */
#include "tools/brackle-sim/output/run_changes.h"

#include <cstdlib>

#include "host/engine_text.h"
#include "sim/host.h"
#include "sim/managers/property_manager.h"

namespace brackle_sim {

namespace {

// The quotes put the stored text in the form the events use for a "before" value, so Notes can
// compare the two directly. An existing but empty note gives a pair of quotes and so differs from
// no note, which gives "".
std::string NoteNow(const sim::SimHost& host, int object) {
    const sim::WorldObject* found = host.world.Find(object);
    if (found == nullptr) return "";
    auto note = found->properties.find(sim::kDesignNoteProperty);
    if (note == found->properties.end()) return "";
    return "\"" + note->second.text + "\"";
}

std::string OrNone(const std::string& description) { return description.empty() ? "none" : description; }

}  // namespace

std::string Unquoted(const std::string& description) {
    // The length test keeps front() and back() off an empty string and leaves a lone quote
    // character as it is.
    if (description.size() >= 2 && description.front() == '"' && description.back() == '"') {
        return description.substr(1, description.size() - 2);
    }
    return description;
}

void RunChanges::Take(const sim::TimelineEvent& event) {
    if (event.kind == "property-set" || event.kind == "property-added") {
        if (!StrEqualNoCase(event.text.c_str(), sim::kDesignNoteProperty)) return;
        // An event without a second argument counts as no note before the write.
        const std::string before = event.args.size() > 1 ? event.args[1] : "";
        m_notesBefore.emplace(event.object, before);  // the first write keeps its "before"
        return;
    }
    const bool added = event.kind == "link-added";
    if (!added && event.kind != "link-removed") return;
    auto known = m_links.find(event.value);
    if (known != m_links.end() && known->second.added && !added) {
        m_links.erase(known);  // added and removed during the run: no change
        return;
    }
    // A removal with no addition on record concerns a link from before the run, so it is kept as
    // removed.
    LinkChange change;
    change.added = added;
    change.id = event.value;
    change.flavor = event.text;
    change.from = event.object;
    // The destination arrives as text; 0 stands for a missing one.
    change.to = event.args.empty() ? 0 : std::atoi(event.args[0].c_str());
    change.data = event.args.size() > 1 ? event.args[1] : "";
    m_links[event.value] = change;
}

std::vector<RunChanges::NoteChange> RunChanges::Notes(const sim::SimHost& host) const {
    std::vector<NoteChange> notes;
    for (const auto& entry : m_notesBefore) {
        const std::string after = NoteNow(host, entry.first);
        if (after != entry.second) notes.push_back(NoteChange{entry.first, entry.second, after});
    }
    return notes;
}

std::vector<RunChanges::LinkChange> RunChanges::Links() const {
    std::vector<LinkChange> links;
    for (const auto& entry : m_links) links.push_back(entry.second);
    return links;
}

std::vector<std::string> RunChanges::TextLines(const sim::SimHost& host) const {
    std::vector<std::string> lines;
    const auto notes = Notes(host);
    lines.push_back(std::string("design notes changed:") + (notes.empty() ? " none" : ""));
    for (const NoteChange& note : notes) {
        lines.push_back("  object " + std::to_string(note.object) + ": " + OrNone(note.before) + " -> " +
                        OrNone(note.after));
    }
    const auto links = Links();
    lines.push_back(std::string("links changed:") + (links.empty() ? " none" : ""));
    for (const LinkChange& link : links) {
        lines.push_back(std::string("  ") + (link.added ? "added" : "removed") + " link " + std::to_string(link.id) +
                        " \"" + link.flavor + "\" from object " + std::to_string(link.from) + " to object " +
                        std::to_string(link.to) + (link.data.empty() ? "" : " with data " + link.data));
    }
    return lines;
}

}  // namespace brackle_sim
