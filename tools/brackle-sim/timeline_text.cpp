/*
 * Renders a finished run for reading. PrintRunAsText takes the timeline in order and hands each
 * event to Describe, which picks a formatter by the event's kind from a table and falls back to a
 * generic one. Formatters only build an EventText and never write to the stream; numbering, the
 * object column and the indentation of body lines are added in the print loop. The ledger's
 * verdict comes last, with its report when something is unbalanced.
 */
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "sim/host.h"
#include "timeline_output.h"

namespace brackle_sim {

namespace {

// What one event says, as a head line and any number of quoted text lines.
struct EventText {
    std::string head;
    std::vector<std::string> body;
};

// Drops one final newline but keeps blank lines: "a\n\nb\n" gives "a", "" and "b". The result is
// never empty, since an empty text gives one empty line.
std::vector<std::string> SplitLines(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Red in the low byte, as the engine stores colours; shown as #rrggbb.
std::string ColourText(uint32_t colour) {
    char text[16];
    // Bytes are taken lowest first, so 0x00112233 prints as #332211; the top byte is ignored.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string JoinQuoted(const std::vector<std::string>& texts) {
    std::string joined;
    // An empty result marks the first item. This holds even when the first text is empty, because
    // Quoted adds two quote marks: "" and "b" join as "", "b".
    for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + Quoted(text);
    return joined;
}

// Trailing empty arguments say nothing to a person.
std::vector<std::string> WithoutTrailingEmpty(std::vector<std::string> texts) {
    while (!texts.empty() && texts.back().empty()) texts.pop_back();
    return texts;
}

EventText Screen(const sim::TimelineEvent& e) {
    return {"on screen for " + std::to_string(e.timeMs) + " ms, colour " + ColourText(e.colour) + ":",
            SplitLines(e.text)};
}

EventText Monitor(const sim::TimelineEvent& e) { return {"monitor:", SplitLines(e.text)}; }

EventText Command(const sim::TimelineEvent& e) {
    // Only the tail is trimmed, so an empty argument between others keeps its place: a, "", b, ""
    // prints as "a", "", "b".
    const auto args = WithoutTrailingEmpty(e.args);
    return {"debug command " + Quoted(e.text) + (args.empty() ? " (no arguments)" : " with " + JoinQuoted(args)), {}};
}

EventText DebugPrint(const sim::TimelineEvent& e) {
    // The pieces are joined with no separator before splitting, so a line may run across them:
    // text "a" with argument "b\nc" shows as "ab" and "c".
    std::string text = e.text;
    for (const std::string& more : e.args) text += more;
    return {"debug print:", SplitLines(text)};
}

EventText QuestSet(const sim::TimelineEvent& e) {
    return {"quest variable " + Quoted(e.text) + " set to " + std::to_string(e.value), {}};
}

EventText Book(const sim::TimelineEvent& e) {
    // The emptiness test must come first, as it guards the access to args[0].
    return {"book " + Quoted(e.text) + " opened" + (e.args.empty() || e.args[0].empty() ? "" : " with art " + Quoted(e.args[0])),
            {}};
}

EventText Create(const sim::TimelineEvent& e) {
    // Here value serves as a flag: zero means no script was made.
    return {e.value != 0 ? "script " + e.text + " created" : "script " + e.text + " NOT created (the factory returned null)",
            {}};
}

EventText Message(const sim::TimelineEvent& e) {
    // args[0] is the receiver and args[1] a detail shown before it: "Go" with A and B reads:
    // message "Go" (B) delivered to A. Either part is left out when its argument is absent.
    std::string head = "message " + Quoted(e.text);
    if (e.args.size() > 1) head += " (" + e.args[1] + ")";
    if (!e.args.empty()) head += " delivered to " + e.args[0];
    return {head, {}};
}

EventText SendOrPost(const sim::TimelineEvent& e) {
    // The head opens with the event's own kind, which lets one formatter serve both "send" and
    // "post". value holds the sending object's id, and empty data items stay visible as "", unlike
    // a command's trailing ones.
    return {e.kind + " " + Quoted(e.text) + " from object " + std::to_string(e.value) + " with data " +
                JoinQuoted(e.args),
            {}};
}

// args[0] is "set" or "removed" (event_note.cpp).
EventText NoteSet(const sim::TimelineEvent& e) {
    if (!e.args.empty() && e.args[0] == "removed") return {"design note removed", {}};
    return {"design note set to " + Quoted(e.text), {}};
}

// Shows only fields that differ from empty or zero, so a value of 0 or a black colour goes
// unmentioned here; the JSON form still carries them.
EventText Generic(const sim::TimelineEvent& e) {
    std::string head = e.kind;
    if (!e.text.empty()) head += " " + Quoted(e.text);
    if (!e.args.empty()) head += " [" + JoinQuoted(e.args) + "]";
    if (e.value != 0) head += " value " + std::to_string(e.value);
    if (e.timeMs != 0) head += " time " + std::to_string(e.timeMs) + " ms";
    if (e.colour != 0) head += " colour " + ColourText(e.colour);
    return {head, {}};
}

struct KindFormat {
    const char* kind;
    EventText (*format)(const sim::TimelineEvent&);
};

// One row per event kind the host records; other kinds print generically.
const KindFormat kKindFormats[] = {
    {"screen", &Screen},       {"monitor", &Monitor}, {"command", &Command}, {"debug-print", &DebugPrint},
    {"quest-set", &QuestSet},  {"book", &Book},       {"create", &Create},   {"message", &Message},
    {"send", &SendOrPost},     {"post", &SendOrPost},  {"note-set", &NoteSet},
};

// Compares the kind's characters, not pointers, and the first matching row wins. A new kind needs
// only a formatter and a table row.
EventText Describe(const sim::TimelineEvent& event) {
    for (const KindFormat& row : kKindFormats) {
        if (event.kind == row.kind) return row.format(event);
    }
    return Generic(event);
}

}  // namespace

void PrintRunAsText(std::ostream& out, const Mission& mission, const RunReport& report, const sim::SimHost& host) {
    out << "mission " << mission.file;
    if (!mission.description.empty()) out << ": " << mission.description;
    out << "\nmodule " << Quoted(report.moduleName) << " offers " << JoinQuoted(report.classes) << "\n\n";

    const auto& events = host.timeline.Events();
    if (events.empty()) out << "(nothing happened)\n";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const sim::TimelineEvent& event = events[i];
        const EventText text = Describe(event);
        char prefix[48];
        if (event.object != 0) {
            std::snprintf(prefix, sizeof prefix, "%4zu  object %-6d ", i + 1, event.object);
        } else {
            // The 13-wide blank stands in for "object " plus the six-wide id, so heads line up
            // with or without an object. A longer id pushes its own head to the right.
            std::snprintf(prefix, sizeof prefix, "%4zu  %-13s ", i + 1, "");
        }
        out << prefix << text.head << "\n";
        for (const std::string& line : text.body) out << "                      | " << line << "\n";
    }

    out << "\n";
    if (host.ledger.Balanced()) {
        out << "ledger: balanced (every reference released, every host allocation freed)\n";
    } else {
        out << "ledger: NOT balanced:\n";
        // Blank lines within the report are kept here, whereas the JSON form drops them.
        for (const std::string& line : SplitLines(host.ledger.Report())) out << "  " << line << "\n";
    }
}

}  // namespace brackle_sim
