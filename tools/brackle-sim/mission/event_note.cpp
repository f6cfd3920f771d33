// A "note" event: the game changes an object's design note during the
// mission (null removes it). The "DesignNote" property tells its listeners,
// as the engine would, so the module's cache drops what it had read.
#include <optional>

#include "tools/brackle-sim/mission/event_kinds.h"
#include "sim/host.h"
#include "sim/managers/property_manager.h"

namespace brackle_sim {

namespace {

class NoteEvent : public MissionEvent {
public:
    NoteEvent(int object, std::optional<std::string> text) : m_object(object), m_text(std::move(text)) {}

    void Run(MissionRun& run) override {
        sim::TimelineEvent event;
        event.kind = "note-set";
        event.object = m_object;
        event.text = m_text.value_or("");
        event.args = {m_text ? "set" : "removed"};
        // The module reads the note as a C text: it ends at the first NUL.
        const size_t nul = event.text.find('\0');
        if (nul != std::string::npos) {
            event.args.push_back(event.text.substr(nul));
            event.text.resize(nul);
        }
        run.host.timeline.Add(event);
        if (auto* properties = run.host.Manager<sim::SimPropertyManager>()) {
            properties->DesignNote().Write(m_object, m_text);
        }
    }

private:
    int m_object;
    std::optional<std::string> m_text;
};

}  // namespace

std::unique_ptr<MissionEvent> ReadNoteEvent(JsonFields& fields, MissionContext& context) {
    const Json& note = fields.Required("note");
    std::optional<std::string> text;
    if (!note.is_null()) text = ReadString(note, fields.PathOf("note"));
    const int object = ResolveObject(fields.Required("object"), fields.PathOf("object"), context);
    return std::make_unique<NoteEvent>(object, std::move(text));
}

}  // namespace brackle_sim
