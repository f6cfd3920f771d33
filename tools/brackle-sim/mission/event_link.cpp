// "link" and "unlink" events: the world makes a link or breaks one during
// the mission (an object steps onto a plate, steps off it), through the
// link manager's own operations, so the link is the one a script's add
// would make and link queries walking over a broken link go on as they do
// for a script's remove. The timeline records them as "link-made" and
// "link-broken", apart from what the scripts change.
#include "tools/brackle-sim/mission/event_kinds.h"
#include "tools/brackle-sim/mission/link_data.h"
#include "sim/host.h"
#include "sim/managers/link_manager.h"

namespace brackle_sim {

namespace {

class LinkEvent : public MissionEvent {
public:
    LinkEvent(int flavor, int from, int to, FittingLinkData data)
        : m_flavor(flavor), m_from(from), m_to(to), m_data(std::move(data)) {}

    void Run(MissionRun& run) override {
        auto* links = run.host.Manager<sim::SimLinkManager>();
        if (links == nullptr) return;
        links->AddAs("link-made", m_from, m_to, m_flavor, m_data.given ? m_data.bytes.data() : nullptr);
    }

private:
    int m_flavor, m_from, m_to;
    FittingLinkData m_data;
};

// Breaks the first link (in link order) of the flavor from the source to
// the destination; with none left, says so.
class UnlinkEvent : public MissionEvent {
public:
    UnlinkEvent(int flavor, int from, int to) : m_flavor(flavor), m_from(from), m_to(to) {}

    void Run(MissionRun& run) override {
        auto* links = run.host.Manager<sim::SimLinkManager>();
        if (links == nullptr) return;
        for (const sim::WorldLink& link : run.host.world.links) {
            if (sim::World::LinkMatches(link, m_flavor, m_from, m_to)) {
                links->RemoveAs("link-broken", link.id);
                return;
            }
        }
        sim::TimelineEvent none;
        none.kind = "link-broken";
        none.object = m_from;
        none.text = run.host.world.FlavorName(m_flavor);
        none.args = {std::to_string(m_to), ""};
        run.host.timeline.Add(std::move(none));  // value 0: no link
    }

private:
    int m_flavor, m_from, m_to;
};

struct LinkEnds {
    int flavor, from, to;
};

// The link object's "flavor", "from" and "to"; `fields` keeps it open for "data".
LinkEnds ReadEnds(JsonFields& fields, MissionContext& context) {
    LinkEnds ends{};
    ends.flavor = FlavorNamed(context.host.world, fields.RequiredString("flavor"), fields.PathOf("flavor"));
    ends.from = ResolveObject(fields.Required("from"), fields.PathOf("from"), context);
    ends.to = ResolveObject(fields.Required("to"), fields.PathOf("to"), context);
    return ends;
}

}  // namespace

std::unique_ptr<MissionEvent> ReadLinkEvent(JsonFields& fields, MissionContext& context) {
    JsonFields link(fields.Required("link"), fields.PathOf("link"));
    const LinkEnds ends = ReadEnds(link, context);
    FittingLinkData data = ReadLinkData(context.host.world, ends.flavor, link.Take("data"), link.PathOf("data"));
    link.Finish();
    return std::make_unique<LinkEvent>(ends.flavor, ends.from, ends.to, std::move(data));
}

std::unique_ptr<MissionEvent> ReadUnlinkEvent(JsonFields& fields, MissionContext& context) {
    JsonFields link(fields.Required("unlink"), fields.PathOf("unlink"));
    const LinkEnds ends = ReadEnds(link, context);
    link.Finish();
    return std::make_unique<UnlinkEvent>(ends.flavor, ends.from, ends.to);
}

}  // namespace brackle_sim
