// A "message" event: the host delivers a message to the scripts of one
// object, or of every scripted object, as the engine does.
#include <optional>

#include "tools/brackle-sim/mission/event_kinds.h"
#include "sim/message.h"
#include "sim/script_instances.h"
#include "sim/managers/sim_manager.h"

namespace brackle_sim {

namespace {

// As the engine does when its simulation starts, before scripts hear "Sim".
void TellSimulationListeners(sim::SimHost& host) {
    if (auto* simManager = host.Manager<sim::SimSimManager>()) simManager->DispatchEvent(sim::kSimEventStarting);
}

class MessageEvent : public MissionEvent {
public:
    MessageEvent(std::string name, std::optional<int> to, int from, bool starting)
        : m_name(std::move(name)), m_to(to), m_from(from), m_starting(starting) {}

    void Run(MissionRun& run) override {
        // Without a target the message carries 0 as its receiver; the choice of DeliverToAll below
        // rests on m_to being empty, not on that 0.
        sim::Message message(m_name, m_from, m_to.value_or(0));
        if (message.IsSim()) message.SetStarting(m_starting);
        // A "Sim" message with starting false skips this step and reaches the scripts alone.
        if (message.IsSim() && m_starting) TellSimulationListeners(run.host);
        if (m_to) {
            run.scripts.Deliver(message);
        } else {
            run.scripts.DeliverToAll(message);
        }
    }

private:
    std::string m_name;
    std::optional<int> m_to;  // empty: every scripted object
    int m_from;
    bool m_starting;
};

bool IsEveryObject(const Json& to) { return to.is_string() && EqualNoCase(to.get<std::string>(), "all"); }

}  // namespace

std::unique_ptr<MissionEvent> ReadMessageEvent(JsonFields& fields, MissionContext& context) {
    std::string name = fields.RequiredString("message");
    if (name.empty()) throw MissionError(fields.PathOf("message"), "a message needs a name");

    std::optional<int> to;
    // An absent "to" and "all" in any letter case both leave `to` empty, so an object cannot be
    // addressed by the name "all".
    if (const Json* target = fields.Take("to")) {
        if (!IsEveryObject(*target)) to = ResolveObject(*target, fields.PathOf("to"), context);
    }
    int from = 0;
    // An integer 0 is taken as it stands, the same as an absent "from", while any other sender
    // must resolve to an object. The type test comes first because ReadInt32 would throw on a name
    // given as a string.
    if (const Json* sender = fields.Take("from")) {
        from = sender->is_number_integer() && ReadInt32(*sender, fields.PathOf("from")) == 0
                   ? 0
                   : ResolveObject(*sender, fields.PathOf("from"), context);
    }
    bool starting = true;
    // The flag is taken only for "Sim". For other names Has finds it without marking it as known,
    // and the error can then say why it is refused.
    if (EqualNoCase(name, "Sim")) {
        starting = fields.OptionalBool("starting").value_or(true);
    } else if (fields.Has("starting")) {
        throw MissionError(fields.PathOf("starting"), "only a \"Sim\" message has a starting flag");
    }
    return std::make_unique<MessageEvent>(std::move(name), to, from, starting);
}

}  // namespace brackle_sim
