// ScriptTest: the fixture for unit tests of one script class. It loads a
// module through its one export into a fresh simulated host (the test
// module named by BRACKLE_SCRIPT_MODULE_PATH, which brackle_add_script_module
// defines for its TESTS; otherwise the built Brackle), sets up a small world
// in a few lines, makes script instances through the module's class table,
// delivers messages and reads back what the scripts did. After each test
// every instance and the module are released and the ledger checked
// (ledger_check.h: a leak names the host operation and the delivery).
//
//   Object(7, "Lamp").Note("limit=2").Script("KRTurnOnCounter");
//   Object(12, "Door").Archetype("Doors");
//   Link(7, "ControlDevice", "Door");
//   Quest("Kills", 3);
//   Send("TurnOn", 7);
//   EXPECT_EQ(Screen(), (std::vector<std::string>{"Turned on 1 of 2 times"}));
//
// Objects are named by id or by name. A set-up mistake (a name no object
// has, a second object with the same id or name, a class the module does
// not offer, a script whose factory returned null) fails the test with a
// message naming the mistake. Scripts are created, in the order Script()
// named them, at the first delivery (or by Start()).
//
// Read-back covers what the scripts did since the test began: screen
// texts, monitor lines, messages sent and posted, property and note writes,
// links added and removed, and the world as it is now (notes, links,
// quest variables).
#ifndef BRACKLE_TESTS_SUPPORT_SCRIPT_FIXTURE_H
#define BRACKLE_TESTS_SUPPORT_SCRIPT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/engine_text.h"
#include "sim/managers/property_manager.h"
#include "sim/managers/sim_manager.h"
#include "sim/message.h"
#include "sim/object_model.h"
#include "tests/support/module_fixture.h"

#ifdef BRACKLE_SCRIPT_MODULE_PATH
#define BRACKLE_SCRIPT_FIXTURE_MODULE BRACKLE_SCRIPT_MODULE_PATH
#endif

// An object as the set-up names it: its id, or its name.
class ObjectRef {
public:
    ObjectRef(int id) : m_ref(id) {}  // NOLINT: implicit on purpose, Link(7, ...)
    ObjectRef(const char* name) : m_ref(std::string(name)) {}
    ObjectRef(std::string name) : m_ref(std::move(name)) {}
    const std::variant<int, std::string>& Value() const { return m_ref; }
    std::string Text() const {
        return std::holds_alternative<int>(m_ref) ? "object " + std::to_string(std::get<int>(m_ref))
                                                  : "\"" + std::get<std::string>(m_ref) + "\"";
    }

private:
    std::variant<int, std::string> m_ref;
};

class ScriptTest : public ModuleTest {
protected:
    // ---- Set-up
    class ObjectSetUp {
    public:
        ObjectSetUp(ScriptTest& test, int id) : m_test(test), m_id(id) {}
        // The object this one descends from (an earlier Object()).
        ObjectSetUp& Archetype(const ObjectRef& archetype) {
            const int found = m_test.Resolve(archetype, "Archetype of object " + std::to_string(m_id));
            if (found != 0 && m_id != 0) m_test.host.world.Ensure(m_id).archetype = found;
            return *this;
        }
        // Adds a metaproperty (an earlier Object()); the last added is inherited from first.
        ObjectSetUp& MetaProperty(const ObjectRef& meta) {
            const int found = m_test.Resolve(meta, "MetaProperty of object " + std::to_string(m_id));
            if (found != 0 && m_id != 0) m_test.host.world.Ensure(m_id).metaProperties.push_back(found);
            return *this;
        }
        // The object's own "DesignNote", as a level designer writes it.
        ObjectSetUp& Note(const std::string& text) {
            if (m_id != 0) m_test.SetNote(m_id, text);
            return *this;
        }
        // Another own property: an integer, a float or a text.
        ObjectSetUp& Property(const std::string& name, int value) { return Set(name, kMT_Int, value, 0.0f, ""); }
        ObjectSetUp& Property(const std::string& name, float value) { return Set(name, kMT_Float, 0, value, ""); }
        ObjectSetUp& Property(const std::string& name, const char* text) { return Set(name, kMT_String, 0, 0.0f, text); }
        // A script class on the object, made when the scripts start.
        ObjectSetUp& Script(const std::string& className) {
            if (m_id != 0) m_test.m_pendingScripts.emplace_back(className, m_id);
            return *this;
        }
        int Id() const { return m_id; }

    private:
        ObjectSetUp& Set(const std::string& name, int32_t type, int32_t i, float f, const std::string& text) {
            sim::PropertyValue value;
            value.type = type;
            value.intValue = i;
            value.floatValue = f;
            value.text = text;
            if (m_id != 0) m_test.host.world.Ensure(m_id).properties[name] = value;
            return *this;
        }
        ScriptTest& m_test;
        int m_id;
    };

    // A new object (an archetype or metaproperty is an object too). An id of
    // 0, or an id or name already used, is a mistake.
    // After a mistake the object's further set-up goes on without it (id 0:
    // nothing) or to the object already there (a used id keeps its name).
    ObjectSetUp Object(int id, const std::string& name = "") {
        if (id == 0) {
            ADD_FAILURE() << "Object(0): 0 is no object's id";
            return ObjectSetUp(*this, 0);
        }
        if (host.world.Find(id) != nullptr) {
            ADD_FAILURE() << "Object(" << id << "): an object with that id was already set up";
            return ObjectSetUp(*this, id);
        }
        sim::WorldObject& object = host.world.Ensure(id);
        if (!name.empty() && NamedObject(name) != 0) {
            ADD_FAILURE() << "Object(" << id << ", \"" << name << "\"): object " << NamedObject(name)
                          << " already has that name";
        } else {
            object.name = name;
        }
        return ObjectSetUp(*this, id);
    }

    // A link of `flavor` (made on first use; its links carry text unless
    // Flavor() said otherwise) from `from` to `to`, with data: a text, or
    // bytes for a flavor of that many bytes. Answers the link's id (0 after a mistake).
    int Link(const ObjectRef& from, const std::string& flavor, const ObjectRef& to) {
        const LinkEnds ends = EndsOf(from, flavor, to);
        if (!ends) return 0;
        return host.world.AddLink(FlavorOf(flavor), ends.source, ends.dest).id;
    }
    int Link(const ObjectRef& from, const std::string& flavor, const ObjectRef& to, const std::string& data) {
        const LinkEnds ends = EndsOf(from, flavor, to);
        if (!ends) return 0;
        const int number = FlavorOf(flavor);
        if (host.world.FlavorFormat(number).kind != sim::LinkDataKind::Text) {
            ADD_FAILURE() << "Link(\"" << flavor << "\") with text data: the flavor does not carry text";
            return 0;
        }
        return host.world.AddTextLink(number, ends.source, ends.dest, data).id;
    }
    int Link(const ObjectRef& from, const std::string& flavor, const ObjectRef& to, const std::vector<uint8_t>& data) {
        const LinkEnds ends = EndsOf(from, flavor, to);
        if (!ends) return 0;
        const int number = FlavorOf(flavor);
        const sim::LinkDataFormat format = host.world.FlavorFormat(number);
        if (format.kind != sim::LinkDataKind::Bytes || format.bytes != data.size()) {
            ADD_FAILURE() << "Link(\"" << flavor << "\") with " << data.size()
                          << " data byte(s): the flavor does not carry that many bytes";
            return 0;
        }
        return host.world.AddBytesLink(number, ends.source, ends.dest, data).id;
    }
    // What a flavor's links carry, before its first link: text (the
    // default), none, or a fixed number of bytes.
    void FlavorWithText(const std::string& flavor) { host.world.AddFlavor(flavor, {sim::LinkDataKind::Text, 0}); }
    void FlavorWithoutData(const std::string& flavor) { host.world.AddFlavor(flavor, {sim::LinkDataKind::None, 0}); }
    void FlavorWithBytes(const std::string& flavor, std::size_t bytes) {
        host.world.AddFlavor(flavor, {sim::LinkDataKind::Bytes, bytes});
    }

    void Quest(const std::string& name, int32_t value) { host.world.quests[name] = value; }

    // The game changes an object's note (nullopt removes it) and tells the
    // note's listeners, as during a mission. Usable before and after the
    // scripts start. An unknown object is a mistake.
    void SetNote(const ObjectRef& object, const std::optional<std::string>& text) {
        const int id = Resolve(object, "SetNote on");
        if (id == 0) return;
        auto* properties = host.Manager<sim::SimPropertyManager>();
        ASSERT_NE(properties, nullptr) << "the host has no property manager";
        properties->DesignNote().Write(id, text);
    }

    // Initialises the module and creates the scripts Script() named, in
    // order. Called by the first delivery; call it yourself to see what
    // creation alone does. A class the module does not offer, or a factory
    // that answers null, is a mistake (the monitor lines say why).
    void Start() {
        if (scripts) return;
        if (module == nullptr && Init() != 1) {
            ADD_FAILURE() << "ScriptModuleInit failed";
            return;
        }
        scripts = std::make_unique<sim::ScriptInstances>(host);
        const std::vector<sim::OfferedClass> offered = sim::LoadedModule::Classes(module);
        for (const auto& pending : m_pendingScripts) {
            const sim::OfferedClass* found = sim::FindOfferedClass(offered, pending.first);
            if (found == nullptr) {
                ADD_FAILURE() << "Script(\"" << pending.first << "\") on object " << pending.second
                              << ": the module offers no such class";
                continue;
            }
            if (scripts->Create(*found, pending.second) == nullptr) {
                ADD_FAILURE() << "Script(\"" << pending.first << "\") on object " << pending.second
                              << ": the factory made nothing; monitor: " << ::testing::PrintToString(Monitor());
            }
        }
        m_pendingScripts.clear();
    }

    // ---- Deliveries: each answers the scripts' results in delivery order.
    std::vector<long> Send(const std::string& message, const ObjectRef& to, const ObjectRef& from = 0) {
        Start();
        const int recipient = Resolve(to, "Send(\"" + message + "\") to");
        const int sender = IsNone(from) ? 0 : Resolve(from, "Send(\"" + message + "\") from");
        if (recipient == 0 || !scripts) return {};
        sim::Message delivered(message, sender, recipient);
        std::vector<long> answers = scripts->Deliver(delivered);
        scripts->DeliverPosted();
        return answers;
    }
    // To every scripted object, in ascending id order.
    std::vector<long> SendToAll(const std::string& message) {
        Start();
        if (!scripts) return {};
        sim::Message delivered(message, 0, 0);
        std::vector<long> answers = scripts->DeliverToAll(delivered);
        scripts->DeliverPosted();
        return answers;
    }
    // "Sim" to every scripted object; when it starts, the host first tells
    // its simulation listeners, as the engine does.
    std::vector<long> Sim(bool starting) {
        Start();
        if (!scripts) return {};
        if (starting) {
            if (auto* simManager = host.Manager<sim::SimSimManager>()) simManager->DispatchEvent(sim::kSimEventStarting);
        }
        sim::Message delivered = sim::Message::Sim(starting, 0);
        std::vector<long> answers = scripts->DeliverToAll(delivered);
        scripts->DeliverPosted();
        return answers;
    }

    // ---- Read-back
    std::vector<std::string> Screen() const { return Texts("screen"); }
    std::vector<std::string> Monitor() const { return Texts("monitor"); }
    // Sends and posts: "send \"TurnOn\" 7 -> 12" ("post ..."), each with its
    // data values after it when any is defined ("... [3, \"x\", ]").
    std::vector<std::string> Sent() const {
        std::vector<std::string> lines;
        for (const sim::TimelineEvent& event : host.timeline.Events()) {
            if (event.kind != "send" && event.kind != "post") continue;
            std::string line = event.kind + " \"" + event.text + "\" " + std::to_string(event.value) + " -> " +
                               std::to_string(event.object);
            if (!WithoutData(event.args)) line += " [" + Join(event.args) + "]";
            lines.push_back(line);
        }
        return lines;
    }
    // Links the scripts added or removed: "added 4 \"ControlDevice\" 7 -> 12"
    // ("removed ..."), with " data <description>" when the link has data.
    std::vector<std::string> LinkChanges() const {
        std::vector<std::string> lines;
        for (const sim::TimelineEvent& event : host.timeline.Events()) {
            if (event.kind != "link-added" && event.kind != "link-removed") continue;
            std::string line = std::string(event.kind == "link-added" ? "added " : "removed ") +
                               std::to_string(event.value) + " \"" + event.text + "\" " +
                               std::to_string(event.object) + " -> " + (event.args.empty() ? "?" : event.args[0]);
            if (event.args.size() > 1 && !event.args[1].empty()) line += " data " + event.args[1];
            lines.push_back(line);
        }
        return lines;
    }
    // Property writes the scripts made: "7 DesignNote = \"limit=3\"" (a
    // text in double quotes, numbers bare).
    std::vector<std::string> PropertyWrites() const {
        std::vector<std::string> lines;
        for (const sim::TimelineEvent& event : host.timeline.Events()) {
            if (event.kind != "property-set" && event.kind != "property-added") continue;
            lines.push_back(std::to_string(event.object) + " " + event.text + " = " +
                            (event.args.empty() ? "" : event.args[0]));
        }
        return lines;
    }
    // The object's own note now; nullopt when it has none.
    std::optional<std::string> NoteOf(const ObjectRef& object) {
        const int id = Resolve(object, "NoteOf");
        const sim::WorldObject* found = host.world.Find(id);
        if (found == nullptr) return std::nullopt;
        auto note = found->properties.find(sim::kDesignNoteProperty);
        if (note == found->properties.end()) return std::nullopt;
        return note->second.text;
    }
    // Destinations of the object's links of `flavor` now, in link order.
    std::vector<int> LinksFrom(const ObjectRef& object, const std::string& flavor) {
        const int source = Resolve(object, "LinksFrom");
        const int number = host.world.FlavorNumber(flavor);
        std::vector<int> destinations;
        if (source == 0 || number == 0) return destinations;
        for (const sim::WorldLink& link : host.world.links) {
            if (sim::World::LinkMatches(link, number, source, 0)) destinations.push_back(link.dest);
        }
        return destinations;
    }
    // A quest variable now; nullopt when it does not exist.
    std::optional<int32_t> QuestValue(const std::string& name) const {
        auto found = host.world.quests.find(name);
        if (found == host.world.quests.end()) return std::nullopt;
        return found->second;
    }

    // The object's id: its own, or the one of the object of that name
    // (without regard to case). A name no object has, or an id no object
    // has, is a mistake named with `what`; the answer is then 0.
    int Resolve(const ObjectRef& object, const std::string& what) {
        if (std::holds_alternative<int>(object.Value())) {
            const int id = std::get<int>(object.Value());
            if (host.world.Find(id) != nullptr) return id;
            ADD_FAILURE() << what << " object " << id << ": no such object; set it up with Object() first";
            return 0;
        }
        const std::string& name = std::get<std::string>(object.Value());
        const int id = NamedObject(name);
        if (id == 0) ADD_FAILURE() << what << " \"" << name << "\": no object has that name; set it up with Object() first";
        return id;
    }

    // ---- The fixture's own
    std::string ModulePath() const override {
#ifdef BRACKLE_SCRIPT_FIXTURE_MODULE
        return BRACKLE_SCRIPT_FIXTURE_MODULE;
#else
        return ModuleTest::ModulePath();
#endif
    }
    void TearDown() override {
        scripts.reset();  // releases the instances before the module goes
        ModuleTest::TearDown();
    }

    std::unique_ptr<sim::ScriptInstances> scripts;

private:
    // A link's two objects, 0 for one that names no object (the mistake
    // already reported).
    struct LinkEnds {
        int source;
        int dest;
        explicit operator bool() const { return source != 0 && dest != 0; }
    };
    LinkEnds EndsOf(const ObjectRef& from, const std::string& flavor, const ObjectRef& to) {
        return LinkEnds{Resolve(from, "Link(\"" + flavor + "\") from"), Resolve(to, "Link(\"" + flavor + "\") to")};
    }
    int NamedObject(const std::string& name) const { return sim::FindNamed(host.world, name); }
    int FlavorOf(const std::string& flavor) {
        const int known = host.world.FlavorNumber(flavor);
        return known != 0 ? known : host.world.AddFlavor(flavor);
    }
    static bool IsNone(const ObjectRef& object) {
        return std::holds_alternative<int>(object.Value()) && std::get<int>(object.Value()) == 0;
    }
    static bool WithoutData(const std::vector<std::string>& args) {
        for (const std::string& arg : args) {
            if (!arg.empty()) return false;
        }
        return true;
    }
    static std::string Join(const std::vector<std::string>& args) {
        std::string joined;
        for (std::size_t i = 0; i < args.size(); ++i) joined += (i == 0 ? "" : ", ") + args[i];
        return joined;
    }
    std::vector<std::string> Texts(const char* kind) const {
        std::vector<std::string> texts;
        for (const sim::TimelineEvent& event : host.timeline.Events()) {
            if (event.kind == kind) texts.push_back(event.text);
        }
        return texts;
    }

    std::vector<std::pair<std::string, int>> m_pendingScripts;  // class, object
};

#endif
