#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/brackle-sim/common/display_quote.h"
#include "host/engine_text.h"
#include "tools/brackle-sim/output/run_changes.h"
#include "tools/brackle-sim/output/sim_start.h"
#include "tools/brackle-sim/output/run_ending.h"
#include "sim/host.h"
#include "sim/managers/link_query.h"
#include "sim/managers/property_manager.h"
#include "sim/script_instances.h"
#include "tools/brackle-sim/output/run_text.h"
#include "tools/brackle-sim/output/timeline_output.h"

namespace brackle_sim {

namespace {

// What one event says, as a head line and any number of quoted text lines.
struct EventText {
    // Follows the number and object on the event's first line.
    std::string head;
    // Printed under the head, each line behind a "| "; empty for events told in one line.
    std::vector<std::string> body;
};

// Drops one final line end, so "a\n\nb\n" gives "a", "" and "b" with no empty line after them. An
// empty text still gives one empty line, so a caller gets at least one element back.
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

// Between double quotes, nothing escaped (QuoteForDisplay escapes unseen
// characters, for texts that may hold them).
std::string PlainQuoted(const std::string& text) { return "\"" + text + "\""; }

// Testing the joined text for the first item works even with empty items, since a quoted empty
// text already has two characters.
std::string JoinQuoted(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + PlainQuoted(text);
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

// args[0], when present: the message whose handler threw (the line is the
// module's exception report, its lines kept together in one entry).
EventText Monitor(const sim::TimelineEvent& e) {
    if (!e.args.empty()) return {"monitor: a handler of " + PlainQuoted(e.args[0]) + " threw:", SplitLines(e.text)};
    return {"monitor:", SplitLines(e.text)};
}

// Empty arguments between others stay, so the positions remain readable: "a", "", "b", "" shows as
// "a", "", "b".
EventText Command(const sim::TimelineEvent& e) {
    const auto args = WithoutTrailingEmpty(e.args);
    return {"debug command " + PlainQuoted(e.text) + (args.empty() ? " (no arguments)" : " with " + JoinQuoted(args)),
            {}};
}

// The pieces are joined with nothing between them before the split, so lines break only where the
// printed text itself has a line end.
EventText DebugPrint(const sim::TimelineEvent& e) {
    std::string text = e.text;
    for (const std::string& more : e.args) text += more;
    return {"debug print:", SplitLines(text)};
}

EventText QuestSet(const sim::TimelineEvent& e) {
    return {"quest variable " + PlainQuoted(e.text) + " set to " + std::to_string(e.value), {}};
}

// For a name that does not exist: the variable of the other letter case.
std::string OtherCaseHint(const sim::TimelineEvent& e) {
    if (e.args.empty()) return "";
    return " (" + PlainQuoted(e.args[0]) + " exists: quest variable names are case-sensitive)";
}

EventText QuestTest(const sim::TimelineEvent& e) {
    return {"quest variable " + PlainQuoted(e.text) + " exists: " + (e.value != 0 ? "yes" : "no") + OtherCaseHint(e),
            {}};
}

EventText QuestGet(const sim::TimelineEvent& e) {
    return {"quest variable " + PlainQuoted(e.text) + " read: " + std::to_string(e.value) + OtherCaseHint(e), {}};
}

EventText Book(const sim::TimelineEvent& e) {
    return {"book " + PlainQuoted(e.text) + " opened" +
                (e.args.empty() || e.args[0].empty() ? "" : " with art " + PlainQuoted(e.args[0])),
            {}};
}

EventText Create(const sim::TimelineEvent& e) {
    return {e.value != 0 ? "script " + e.text + " created"
                         : "script " + e.text + " NOT created (the factory returned null)",
            {}};
}

// Object 0 means there is no sender to name, so nothing is added.
std::string Sender(int object) { return object != 0 ? " from object " + std::to_string(object) : ""; }

// ", absent, 3": data values as the host describes them, "" shown as absent,
// trailing absent ones left out.
std::string DataShown(std::vector<std::string> data) {
    data = WithoutTrailingEmpty(std::move(data));
    std::string shown;
    for (const std::string& value : data) shown += (shown.empty() ? "" : ", ") + (value.empty() ? "absent" : value);
    return shown;
}

// args: the class; "starting" or "ending" for "Sim", else ""; then, for a
// message that carries data, its three values (as on a send).
EventText Message(const sim::TimelineEvent& e) {
    std::string head = "message " + PlainQuoted(e.text);
    if (e.args.size() > 1 && !e.args[1].empty()) head += " (" + e.args[1] + ")";
    if (!e.args.empty()) head += " delivered to " + e.args[0];
    head += Sender(e.value);
    if (e.args.size() > 2) {
        const std::string data = DataShown(std::vector<std::string>(e.args.begin() + 2, e.args.end()));
        if (!data.empty()) head += " with data " + data;
    }
    return {head, {}};
}

// args: the class, the reply's description ("" for none), and
// sim::kNoSignOfAHandler when nothing shows that a handler took it.
EventText Answer(const sim::TimelineEvent& e) {
    const std::string reply = e.args.size() > 1 && !e.args[1].empty() ? "reply " + e.args[1] : "no reply";
    const std::string noSign = e.args.size() > 2 && e.args[2] == sim::kNoSignOfAHandler
                                   ? " (no sign that a handler took it: it asked nothing of the host)"
                                   : "";
    return {(e.args.empty() ? "" : e.args[0] + " ") + "answered " + PlainQuoted(e.text) + ": result " +
                std::to_string(e.value) + ", " + reply + noSign,
            {}};
}

// args: the data's description, then each receiver; flavor: the name of
// the flavor it went along ("" for every flavor, or a number none has).
EventText Broadcast(const sim::TimelineEvent& e) {
    std::string receivers;
    // Starts at 1 because args[0] is the data.
    for (std::size_t i = 1; i < e.args.size(); ++i) receivers += (receivers.empty() ? "" : ", ") + e.args[i];
    const std::string data = e.args.empty() || e.args[0].empty() ? "" : " with data " + e.args[0];
    std::string links = "all its links";
    // The name wins over the number. With no name, value 7 reads as "links of flavor 7" with a
    // remark that the mission has none, and value 0 as all links.
    if (!e.flavor.empty()) {
        links = "its " + PlainQuoted(e.flavor) + " links";
    } else if (e.value != 0) {
        links = "links of flavor " + std::to_string(e.value) + ", which no flavor of this mission has";
    }
    return {"broadcast " + PlainQuoted(e.text) + " along " + links + data +
                (receivers.empty() ? ": no link, no receiver" : " to object(s) " + receivers),
            {}};
}

// text: the name asked; args[0]: who was asked, which says what the
// answer does; args[1], for the link-tools service: whether the module's
// next ask used the answer 0 as every flavor. When it did not, the script
// called a helper of the module that refuses such a name: the line says
// what the script got, not what the host would have done.
EventText UnknownFlavor(const sim::TimelineEvent& e) {
    const bool relation = !e.args.empty() && e.args[0] == "ILinkManager";
    const bool takenAsEvery = e.args.size() > 1 && e.args[1] == sim::kTakenAsEveryFlavor;
    std::string what =
        "the module's link helper gave no links for it (KRLinkDests and its kin refuse a name "
        "that is no flavor, where the host's answer 0 would mean every flavor)";
    if (relation) {
        what = "the link manager has no relation of that name, so the walk finds no link";
    } else if (takenAsEvery) {
        what = "the host answers 0, which the link service takes as every flavor";
    }
    return {"flavor " + PlainQuoted(e.text) + " is not a flavor of this mission: " + what, {}};
}

EventText Stopped(const sim::TimelineEvent& e) { return {"run stopped: " + e.text, {}}; }

// args: each data value as the host describes it (a text in its double
// quotes, a number bare), "" for data left absent.
EventText SendOrPost(const sim::TimelineEvent& e) {
    const std::string shown = DataShown(e.args);
    return {e.kind + " " + PlainQuoted(e.text) + " from object " + std::to_string(e.value) +
                (shown.empty() ? " with no data" : " with data " + shown),
            {}};
}

// args[0]: why no script heard it.
EventText Undelivered(const sim::TimelineEvent& e) {
    return {
        "message " + PlainQuoted(e.text) + Sender(e.value) + " reached no script: " + (e.args.empty() ? "" : e.args[0]),
        {}};
}

// args[0] is "set" or "removed"; args[1], when present, the part from the
// first NUL on, which the module does not see (event_note.cpp).
EventText NoteSet(const sim::TimelineEvent& e) {
    if (!e.args.empty() && e.args[0] == "removed") return {"design note removed", {}};
    // Display quoting is used here because the text may hold characters that would not show.
    std::string head = "design note set to " + QuoteForDisplay(e.text);
    if (e.args.size() > 1) {
        head += " (warning: the note holds a NUL byte; the module reads it only up to there and never sees " +
                QuoteForDisplay(e.args[1]) + ")";
    }
    return {head, {}};
}

// args: the new value, the value before ("" for none).
EventText PropertySet(const sim::TimelineEvent& e) {
    // Both values arrive as descriptions, with a text already in its quotes, so they are not
    // quoted again.
    const std::string before = e.args.size() > 1 && !e.args[1].empty() ? e.args[1] : "none";
    const std::string now = e.args.empty() ? "" : e.args[0];
    if (StrEqualNoCase(e.text.c_str(), sim::kDesignNoteProperty)) {
        return {"design note written: " + now + " (was " + before + ")", {}};
    }
    return {"property " + PlainQuoted(e.text) + " set to " + now + " (was " + before + ")", {}};
}

EventText PropertyAdded(const sim::TimelineEvent& e) { return {"property " + PlainQuoted(e.text) + " added", {}}; }

// object: the source; value: the link id; args: the destination, the data.
// The mission's own "link-made" and "link-broken" (value 0: no such link
// was left to break) read apart from what scripts do.
EventText LinkChange(const sim::TimelineEvent& e) {
    const std::string to = e.args.empty() ? "?" : e.args[0];
    if (e.kind == "link-broken" && e.value == 0) {
        return {
            "no " + PlainQuoted(e.text) + " link to object " + to + " to break: the mission's link event found none",
            {}};
    }
    const std::string data = e.args.size() > 1 && !e.args[1].empty() ? " with data " + e.args[1] : "";
    const char* change = e.kind == "link-added"    ? " added"
                         : e.kind == "link-made"   ? " made by the mission"
                         : e.kind == "link-broken" ? " broken by the mission"
                                                   : " removed";
    return {"link " + std::to_string(e.value) + " " + PlainQuoted(e.text) + " to object " + to + data + change, {}};
}

// text: "IFace::Operation"; args[0]: where the module's last reference went back.
EventText CalledAfterRelease(const sim::TimelineEvent& e) {
    return {e.text + " called after the module released its last reference to it (released " +
                (e.args.empty() ? std::string("?") : e.args[0]) + "): the host refused the call",
            {}};
}

// text: "IFace::Operation"; args: where the text was handed out, where it was freed.
EventText FreedTextUsed(const sim::TimelineEvent& e) {
    const std::string came = e.args.empty() ? "?" : e.args[0];
    const std::string freed = e.args.size() > 1 ? e.args[1] : "?";
    return {e.text + " given a text the module had freed (it came " + came + " and was freed " + freed +
                "): the host refused the call",
            {}};
}

// value: the time the clock moved to.
EventText Clock(const sim::TimelineEvent& e) { return {"clock: " + std::to_string(e.value) + " ms", {}}; }

// Fields that are empty or 0 are left out, so an unlisted kind shows only what it carries.
EventText Generic(const sim::TimelineEvent& e) {
    std::string head = e.kind;
    if (!e.text.empty()) head += " " + PlainQuoted(e.text);
    if (!e.args.empty()) head += " [" + JoinQuoted(e.args) + "]";
    if (e.value != 0) head += " value " + std::to_string(e.value);
    if (e.timeMs != 0) head += " time " + std::to_string(e.timeMs) + " ms";
    if (e.colour != 0) head += " colour " + ColourText(e.colour);
    return {head, {}};
}

// Ties an event kind, matched exactly, to its formatter.
struct KindFormat {
    const char* kind;
    EventText (*format)(const sim::TimelineEvent&);
};

// One row per event kind the host records; other kinds print generically.
const KindFormat kKindFormats[] = {
    {"screen", &Screen},
    {"monitor", &Monitor},
    {"command", &Command},
    {"debug-print", &DebugPrint},
    {"quest-set", &QuestSet},
    {"quest-test", &QuestTest},
    {"quest-get", &QuestGet},
    {"book", &Book},
    {"create", &Create},
    {"message", &Message},
    {"send", &SendOrPost},
    {"post", &SendOrPost},
    {"note-set", &NoteSet},
    {"answer", &Answer},
    {"broadcast", &Broadcast},
    {"stopped", &Stopped},
    {"undelivered", &Undelivered},
    {"unknown-flavor", &UnknownFlavor},
    {"called-after-release", &CalledAfterRelease},
    {"freed-text-used", &FreedTextUsed},
    // What scripts change in the world.
    {"property-set", &PropertySet},
    {"property-added", &PropertyAdded},
    {"link-added", &LinkChange},
    {"link-removed", &LinkChange},
    // What the mission's own events do.
    {"link-made", &LinkChange},
    {"link-broken", &LinkChange},
    {"clock", &Clock},
};

// The first matching row wins.
EventText Describe(const sim::TimelineEvent& event) {
    for (const KindFormat& row : kKindFormats) {
        if (event.kind == row.kind) return row.format(event);
    }
    return Generic(event);
}

void Print(std::ostream& out, const TextLines& lines) {
    for (const std::string& line : lines) out << line << "\n";
}

class TextPrinter : public RunPrinter {
public:
    explicit TextPrinter(std::ostream& out) : m_out(out) {}

    void Begin(const Mission& mission, const RunReport& report) override {
        Print(m_out, MissionLines(mission, report));
        EndRecord(m_out);
    }

    void Take(const sim::TimelineEvent& event) override {
        m_changes.Take(event);
        m_simStart.Take(event);
        Print(m_out, EventLines(++m_count, event));
        EndRecord(m_out);
    }

    void End(const RunReport& report, const sim::SimHost& host) override {
        Print(m_out, QuestLines(m_count, host));
        Print(m_out, m_changes.TextLines(host));
        Print(m_out, m_simStart.Lines(report.classesWithoutSim));
        if (!report.paramCacheProblem.empty()) Print(m_out, ParamCacheLines(report.paramCacheProblem));
        const std::string fault = AllocationFaultText(host);
        if (!fault.empty()) Print(m_out, AllocationFaultLines(fault));
        Print(m_out, LedgerLines(host));
    }

private:
    std::ostream& m_out;
    std::size_t m_count = 0;
    RunChanges m_changes;
    SimStartWatch m_simStart;
};

}  // namespace

// The last, empty string is the blank line between the header and the first event.
TextLines MissionLines(const Mission& mission, const RunReport& report) {
    return {"mission " + mission.file + (mission.description.empty() ? "" : ": " + mission.description),
            "module " + PlainQuoted(report.moduleName) + " offers " + JoinQuoted(report.classes), ""};
}

TextLines EventLines(std::size_t seq, const sim::TimelineEvent& event) {
    const EventText text = Describe(event);
    // Holds the longest prefix: 20 digits, 9 characters of wording, an 11-character object number,
    // a space and the closing NUL make 42.
    char prefix[48];
    if (event.object != 0) {
        std::snprintf(prefix, sizeof prefix, "%4zu  object %-6d ", seq, event.object);
    } else {
        // The 13 blanks take the place of "object " and its 6-wide number, so heads line up
        // whether or not an event has an object.
        std::snprintf(prefix, sizeof prefix, "%4zu  %-13s ", seq, "");
    }
    // Nested deliveries indented, so a chain of sends reads as a tree.
    const std::string indent(static_cast<std::size_t>(event.depth > 0 ? event.depth : 0) * 2, ' ');
    // A depth of 2 puts four spaces before the head, and the body lines get the same indent; a
    // negative depth counts as 0.
    TextLines lines{prefix + indent + text.head};
    for (const std::string& line : text.body) lines.push_back("                      " + indent + "| " + line);
    return lines;
}

void EndRecord(std::ostream& out) { out.flush(); }

TextLines QuestLines(std::size_t events, const sim::SimHost& host) {
    TextLines lines;
    // Comes before the blank line, so it stands where the events would have been.
    if (events == 0) lines.push_back("(nothing happened)");
    lines.push_back("");
    const auto& quests = host.world.quests;
    lines.push_back(std::string("quest variables at the end:") + (quests.empty() ? " none" : ""));
    for (const auto& quest : quests) lines.push_back("  " + quest.first + " = " + std::to_string(quest.second));
    return lines;
}

TextLines ParamCacheLines(const std::string& why) { return {"parameter cache: not built: " + why}; }

TextLines AllocationFaultLines(const std::string& text) { return {"allocation fault: " + text}; }

TextLines LedgerLines(const sim::SimHost& host) {
    if (host.ledger.Balanced()) return {"ledger: balanced (every reference released, every host allocation freed)"};
    TextLines lines{"ledger: NOT balanced:"};
    // The report may span several lines, and splitting it indents each one under the verdict.
    for (const std::string& line : SplitLines(host.ledger.Report())) lines.push_back("  " + line);
    return lines;
}

std::unique_ptr<RunPrinter> MakeTextPrinter(std::ostream& out) { return std::make_unique<TextPrinter>(out); }

}  // namespace brackle_sim
