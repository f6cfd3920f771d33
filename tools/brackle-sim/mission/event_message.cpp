// A "message" event: the host delivers a message to the scripts of one
// object, or of every scripted object, as the engine does.
#include <optional>

#include "tools/brackle-sim/mission/event_kinds.h"
#include "sim/core_objects.h"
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
    MessageEvent(std::string name, std::optional<int> to, int from, bool starting, std::vector<std::string> data)
        : m_name(std::move(name)), m_to(to), m_from(from), m_starting(starting), m_data(std::move(data)) {}

    void Run(MissionRun& run) override {
        sim::Message message(m_name, m_from, m_to.value_or(0));
        if (message.IsSim()) message.SetStarting(m_starting);
        message.SetDataShown(m_data);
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
    std::vector<std::string> m_data;  // as the timeline shows data; empty: none
};

// A data value as the host describes data on the timeline (as on a send):
// a text, an integer, a floating-point number or a boolean; null: absent.
std::string DescribeValue(const Json& value, const std::string& path) {
    sMultiParm data{};
    data.type = kMT_Undef;
    std::string text;
    if (value.is_null()) return "";
    if (value.is_string()) {
        text = value.get<std::string>();
        data.type = kMT_String;
        data.psz = text.data();  // only described, never freed
    } else if (value.is_boolean()) {
        data.type = kMT_Bool;
        data.i = value.get<bool>() ? 1 : 0;
    } else if (IsWholeNumber(value)) {
        data.type = kMT_Int;
        data.i = ReadInt32(value, path);
    } else if (value.is_number_float()) {
        data.type = kMT_Float;
        data.f = value.get<float>();
    } else {
        throw MissionError(path,
                           "a data value is a text, a number, a boolean or null, found " + DescribeJsonType(value));
    }
    return sim::DescribeData(data);
}

// "data": up to three values, the message's data 1, 2 and 3.
std::vector<std::string> ReadData(JsonFields& fields) {
    const Json* data = fields.Take("data");
    if (data == nullptr) return {};
    const std::string path = fields.PathOf("data");
    ReadArray(*data, path);
    if (data->size() > 3) {
        throw MissionError(path, "a message carries at most 3 data values, found " + std::to_string(data->size()));
    }
    std::vector<std::string> shown(3);
    for (std::size_t i = 0; i < data->size(); ++i) shown[i] = DescribeValue((*data)[i], IndexPath(path, i));
    return shown;
}

bool IsEveryObject(const Json& to) { return to.is_string() && EqualNoCase(to.get<std::string>(), "all"); }

}  // namespace

std::unique_ptr<MissionEvent> ReadMessageEvent(JsonFields& fields, MissionContext& context) {
    std::string name = fields.RequiredString("message");
    if (name.empty()) throw MissionError(fields.PathOf("message"), "a message needs a name");

    std::optional<int> to;
    if (const Json* target = fields.Take("to")) {
        if (!IsEveryObject(*target)) to = ResolveObject(*target, fields.PathOf("to"), context);
    }
    int from = 0;
    if (const Json* sender = fields.Take("from")) {
        from = sender->is_number_integer() && ReadInt32(*sender, fields.PathOf("from")) == 0
                   ? 0
                   : ResolveObject(*sender, fields.PathOf("from"), context);
    }
    bool starting = true;
    if (EqualNoCase(name, "Sim")) {
        starting = fields.OptionalBool("starting").value_or(true);
    } else if (fields.Has("starting")) {
        throw MissionError(fields.PathOf("starting"), "only a \"Sim\" message has a starting flag");
    }
    std::vector<std::string> data = ReadData(fields);
    return std::make_unique<MessageEvent>(std::move(name), to, from, starting, std::move(data));
}

}  // namespace brackle_sim
