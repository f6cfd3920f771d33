/*
 * Writes a run as JSON lines: a mission record, one record per timeline event as it arrives, then
 * the closing records. Begin must come first, because it learns whether the mission is timed,
 * which decides if event records carry a clock. Take also feeds each event to the change and "Sim"
 * trackers, whose findings End turns into records. Records also hold "lines", the wording the text
 * printer uses, so both forms say the same.
 */
#include <memory>
#include <string>
#include <vector>

#include "tools/brackle-sim/common/json_lines.h"
#include "tools/brackle-sim/output/run_changes.h"
#include "tools/brackle-sim/output/sim_start.h"
#include "tools/brackle-sim/output/run_ending.h"
#include "tools/brackle-sim/output/run_text.h"
#include "sim/host.h"
#include "tools/brackle-sim/output/timeline_output.h"

namespace brackle_sim {

namespace {

class JsonLinesPrinter : public RunPrinter {
public:
    explicit JsonLinesPrinter(std::ostream& out) : m_out(out) {}

    void Begin(const Mission& mission, const RunReport& report) override {
        // Kept for Take, which sees only the event and not the mission.
        m_timed = mission.timed;
        Dump(OrderedJson{{"kind", "mission"},
                         {"file", mission.file},
                         {"description", mission.description},
                         {"module", report.moduleName},
                         {"classes", report.classes},
                         {"lines", MissionLines(mission, report)}});
        // Flushes, so a program reading the stream gets this record before the first event
        // happens.
        EndRecord(m_out);
    }

    void Take(const sim::TimelineEvent& e) override {
        m_changes.Take(e);
        m_simStart.Take(e);
        // Counted before use, so the first event has seq 1, and the same number opens its entry in
        // "lines".
        ++m_count;
        OrderedJson record{{"seq", m_count},     {"kind", e.kind},   {"object", e.object},
                           {"text", e.text},     {"args", e.args},   {"timeMs", e.timeMs},
                           {"colour", e.colour}, {"value", e.value}, {"depth", e.depth}};
        // Only the events that concern one flavor carry its name.
        if (!e.flavor.empty()) record["flavor"] = e.flavor;
        // The clock only where the mission has one, so an untimed run's records stay as they were.
        if (m_timed) record["atMs"] = e.atMs;
        record["lines"] = EventLines(m_count, e);
        Dump(record);
        EndRecord(m_out);
    }

    void End(const RunReport& report, const sim::SimHost& host) override {
        OrderedJson quests = OrderedJson::object();
        for (const auto& quest : host.world.quests) quests[quest.first] = quest.second;
        // The event count lets QuestLines open with "(nothing happened)" when it is 0.
        Dump(OrderedJson{{"kind", "quests"}, {"values", quests}, {"lines", QuestLines(m_count, host)}});
        DumpChanges(host);
        const std::vector<std::string> simStart = m_simStart.Lines(report.classesWithoutSim);
        // Written only when there is a warning, so "started" is false in each such record; a run
        // with nothing to report has no "sim-start" record at all.
        if (!simStart.empty()) Dump(OrderedJson{{"kind", "sim-start"}, {"started", false}, {"lines", simStart}});
        if (!report.paramCacheProblem.empty()) {
            Dump(OrderedJson{{"kind", "param-cache"},
                             {"built", false},
                             {"why", report.paramCacheProblem},
                             {"lines", ParamCacheLines(report.paramCacheProblem)}});
        }
        const std::string fault = AllocationFaultText(host);
        if (!fault.empty())
            Dump(OrderedJson{{"kind", "allocation-fault"}, {"text", fault}, {"lines", AllocationFaultLines(fault)}});
        // The ledger record has no condition and comes last, after the optional problem records,
        // so its "lines" hold the verdict whether or not the references balanced.
        OrderedJson ledger = LedgerRecord(host);
        ledger["lines"] = LedgerLines(host);
        Dump(ledger);
    }

private:
    // {"kind":"changes","notes":[{"object","before","after"}],"links":[{"change","id","flavor","from","to","data"}],"lines":[...]}:
    // a note's texts without their quotes, null for none; a link's data as the timeline describes it.
    void DumpChanges(const sim::SimHost& host) {
        OrderedJson notes = OrderedJson::array();
        // Notes are worked out against the host's final state, so this belongs in End, once the
        // events have been taken.
        for (const RunChanges::NoteChange& note : m_changes.Notes(host)) {
            notes.push_back(
                OrderedJson{{"object", note.object},
                            {"before", note.before.empty() ? OrderedJson() : OrderedJson(Unquoted(note.before))},
                            {"after", note.after.empty() ? OrderedJson() : OrderedJson(Unquoted(note.after))}});
        }
        OrderedJson links = OrderedJson::array();
        for (const RunChanges::LinkChange& link : m_changes.Links()) {
            links.push_back(OrderedJson{{"change", link.added ? "added" : "removed"},
                                        {"id", link.id},
                                        {"flavor", link.flavor},
                                        {"from", link.from},
                                        {"to", link.to},
                                        {"data", link.data}});
        }
        Dump(
            OrderedJson{{"kind", "changes"}, {"notes", notes}, {"links", links}, {"lines", m_changes.TextLines(host)}});
    }

    void Dump(const OrderedJson& line) { WriteJsonLine(m_out, line); }

    std::ostream& m_out;
    std::size_t m_count = 0;
    bool m_timed = false;
    RunChanges m_changes;
    SimStartWatch m_simStart;
};

}  // namespace

std::unique_ptr<RunPrinter> MakeJsonLinesPrinter(std::ostream& out) { return std::make_unique<JsonLinesPrinter>(out); }

}  // namespace brackle_sim
