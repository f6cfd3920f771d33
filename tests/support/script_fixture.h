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
// message naming the mistake, reported at the test's own line: every
// fixture call takes a CalledFrom as its last argument, defaulted where the
// call is written. Scripts are created, in the order Script() named them,
// at the first delivery (or by Start()); a Script() named after that
// creates its instance at once, as the host does for an object that gains
// a script during a mission.
//
// The world may be changed at any time: notes (SetNote), properties
// (SetProperty), quest variables (Quest), links (Link, Unlink), string
// tables (StringTable, Book) and the data service's next random draws
// (RandomDraws).
//
// Read-back covers what the scripts did since the test began: screen
// texts (with colour and time), monitor lines, messages sent, posted and
// broadcast, the reply of the last Send, property and note writes, links
// added and removed, and the world as it is now (notes, links, quest
// variables). Timeline() gives the host's records in brackle-sim's own
// words (tools/brackle-sim/output/run_text.h, the one place that words
// them); when a test fails, the lines of its last delivery are printed
// under the failure.
//
// Faults for one test: WithoutService("IQuestSrv") makes a service or
// manager missing, FailAllocation(n) the host allocator's nth call from
// then on fail; each host lives for one test, so nothing carries over.
#ifndef BRACKLE_TESTS_SUPPORT_SCRIPT_FIXTURE_H
#define BRACKLE_TESTS_SUPPORT_SCRIPT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/engine_text.h"
#include "sim/managers/property_manager.h"
#include "sim/core_objects.h"
#include "sim/managers/sim_manager.h"
#include "sim/message.h"
#include "sim/object_model.h"
#include "sim/services/data_srv.h"
#include "tests/support/module_fixture.h"
#include "tests/support/script_records.h"
#include "tools/brackle-sim/output/run_text.h"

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
        ObjectSetUp& Archetype(const ObjectRef& archetype, CalledFrom at = CalledFrom()) {
            const int found = m_test.Resolve(archetype, "Archetype of object " + std::to_string(m_id), at);
            if (found != 0 && m_id != 0) m_test.host.world.Ensure(m_id).archetype = found;
            return *this;
        }
        // Adds a metaproperty (an earlier Object()); the last added is inherited from first.
        ObjectSetUp& MetaProperty(const ObjectRef& meta, CalledFrom at = CalledFrom()) {
            const int found = m_test.Resolve(meta, "MetaProperty of object " + std::to_string(m_id), at);
            if (found != 0 && m_id != 0) m_test.host.world.Ensure(m_id).metaProperties.push_back(found);
            return *this;
        }
        // The object's own "DesignNote", as a level designer writes it.
        ObjectSetUp& Note(const std::string& text, CalledFrom at = CalledFrom()) {
            if (m_id != 0) m_test.SetNote(m_id, text, at);
            return *this;
        }
        // Another own property: an integer, a float or a text.
        ObjectSetUp& Property(const std::string& name, int value) {
            if (m_id != 0) m_test.host.world.Ensure(m_id).properties[name] = Value(value);
            return *this;
        }
        ObjectSetUp& Property(const std::string& name, float value) {
            if (m_id != 0) m_test.host.world.Ensure(m_id).properties[name] = Value(value);
            return *this;
        }
        ObjectSetUp& Property(const std::string& name, const char* text) {
            if (m_id != 0) m_test.host.world.Ensure(m_id).properties[name] = Value(text);
            return *this;
        }
        // A script class on the object: made when the scripts start, or at
        // once when they have started already.
        ObjectSetUp& Script(const std::string& className, CalledFrom at = CalledFrom()) {
            if (m_id != 0) m_test.AddScript(className, m_id, at);
            return *this;
        }
        int Id() const { return m_id; }

    private:
        ScriptTest& m_test;
        int m_id;
    };

    // A new object (an archetype or metaproperty is an object too). An id of
    // 0, or an id or name already used, is a mistake.
    // After a mistake the object's further set-up goes on without it (id 0:
    // nothing) or to the object already there (a used id keeps its name).
    ObjectSetUp Object(int id, const std::string& name = "", CalledFrom at = CalledFrom()) {
        if (id == 0) {
            ADD_FAILURE_AT(at.file, at.line) << "Object(0): 0 is no object's id";
            return ObjectSetUp(*this, 0);
        }
        if (host.world.Find(id) != nullptr) {
            ADD_FAILURE_AT(at.file, at.line) << "Object(" << id << "): an object with that id was already set up";
            return ObjectSetUp(*this, id);
        }
        sim::WorldObject& object = host.world.Ensure(id);
        if (!name.empty() && NamedObject(name) != 0) {
            ADD_FAILURE_AT(at.file, at.line)
                << "Object(" << id << ", \"" << name << "\"): object " << NamedObject(name) << " already has that name";
        } else {
            object.name = name;
        }
        return ObjectSetUp(*this, id);
    }

    // A link of `flavor` (made on first use; its links carry text unless
    // Flavor() said otherwise) from `from` to `to`, with data: a text, or
    // bytes for a flavor of that many bytes. Answers the link's id (0 after a mistake).
    int Link(const ObjectRef& from, const std::string& flavor, const ObjectRef& to, CalledFrom at = CalledFrom()) {
        const LinkEnds ends = EndsOf(from, flavor, to, at);
        if (!ends) return 0;
        return host.world.AddLink(FlavorOf(flavor), ends.source, ends.dest).id;
    }
    int Link(const ObjectRef& from, const std::string& flavor, const ObjectRef& to, const std::string& data,
             CalledFrom at = CalledFrom()) {
        const LinkEnds ends = EndsOf(from, flavor, to, at);
        if (!ends) return 0;
        const int number = FlavorOf(flavor);
        if (host.world.FlavorFormat(number).kind != sim::LinkDataKind::Text) {
            ADD_FAILURE_AT(at.file, at.line)
                << "Link(\"" << flavor << "\") with text data: the flavor does not carry text";
            return 0;
        }
        return host.world.AddTextLink(number, ends.source, ends.dest, data).id;
    }
    int Link(const ObjectRef& from, const std::string& flavor, const ObjectRef& to, const std::vector<uint8_t>& data,
             CalledFrom at = CalledFrom()) {
        const LinkEnds ends = EndsOf(from, flavor, to, at);
        if (!ends) return 0;
        const int number = FlavorOf(flavor);
        const sim::LinkDataFormat format = host.world.FlavorFormat(number);
        if (format.kind != sim::LinkDataKind::Bytes || format.bytes != data.size()) {
            ADD_FAILURE_AT(at.file, at.line) << "Link(\"" << flavor << "\") with " << data.size()
                                             << " data byte(s): the flavor does not carry that many bytes";
            return 0;
        }
        return host.world.AddBytesLink(number, ends.source, ends.dest, data).id;
    }
    // The game breaks link `link` (an id Link() answered), as when an object
    // steps off a plate; scripts see it in their next link query (tell them
    // with a Send, as the engine's own message would). An id no link has is
    // a mistake.
    void Unlink(int link, CalledFrom at = CalledFrom()) {
        if (host.world.FindLink(link) == nullptr) {
            ADD_FAILURE_AT(at.file, at.line) << "Unlink(" << link << "): no link has that id";
            return;
        }
        host.world.RemoveLink(link);
    }
    // What a flavor's links carry, before its first link: text (the
    // default), none, or a fixed number of bytes.
    void FlavorWithText(const std::string& flavor) { host.world.AddFlavor(flavor, {sim::LinkDataKind::Text, 0}); }
    void FlavorWithoutData(const std::string& flavor) { host.world.AddFlavor(flavor, {sim::LinkDataKind::None, 0}); }
    void FlavorWithBytes(const std::string& flavor, std::size_t bytes) {
        host.world.AddFlavor(flavor, {sim::LinkDataKind::Bytes, bytes});
    }

    // Sets a quest variable (names are case-sensitive), before or after the
    // scripts start.
    void Quest(const std::string& name, int32_t value) { host.world.quests[name] = value; }

    // The game changes an object's note (nullopt removes it) and tells the
    // note's listeners, as during a mission. Usable before and after the
    // scripts start. An unknown object is a mistake.
    void SetNote(const ObjectRef& object, const std::optional<std::string>& text, CalledFrom at = CalledFrom()) {
        const int id = Resolve(object, "SetNote on", at);
        if (id == 0) return;
        auto* properties = host.Manager<sim::SimPropertyManager>();
        if (properties == nullptr) {
            ADD_FAILURE_AT(at.file, at.line) << "SetNote: the host has no property manager";
            return;
        }
        properties->DesignNote().Write(id, text);
    }

    // The game sets an own property of an object made earlier (an integer,
    // a float or a text), before or after the scripts start; the script
    // reads the new value from its next host call. The design note has
    // SetNote, which tells its listeners: naming it here is a mistake, as is
    // an unknown object.
    template <class V>
    void SetProperty(const ObjectRef& object, const std::string& name, V value, CalledFrom at = CalledFrom()) {
        const int id = Resolve(object, "SetProperty(\"" + name + "\") on", at);
        if (id == 0) return;
        if (EqualNoCase(name, sim::kDesignNoteProperty)) {
            ADD_FAILURE_AT(at.file, at.line) << "SetProperty(\"" << name << "\"): the note is set with SetNote";
            return;
        }
        host.world.Ensure(id).properties[name] = Value(value);
    }

    // An entry of the host's string tables: `table` as the data service
    // resolves it against its folder ("books/Letter" for a book), `key`
    // within it (both without regard to case). Usable at any time.
    void StringTable(const std::string& table, const std::string& key, const std::string& text) {
        host.world.stringTables[table][key] = text;
    }
    // A book's pages (page_0, page_1, ...), in the table the library reads
    // for the book named `book` (an object's "Book" property).
    void Book(const std::string& book, std::initializer_list<std::string> pages) {
        const std::string table = sim::ResolveStringTable("strings", "..\\books\\" + book);
        int page = 0;
        for (const std::string& text : pages) StringTable(table, "page_" + std::to_string(page++), text);
    }
    // The data service's next random draws, given as they are and in
    // order, before its own sequence resumes (even outside the bounds
    // asked for). Adds to what is queued already.
    void RandomDraws(std::initializer_list<int> draws, CalledFrom at = CalledFrom()) {
        auto* data = host.Service<sim::SimDataSrv>();
        if (data == nullptr) {
            ADD_FAILURE_AT(at.file, at.line) << "RandomDraws: the host has no data service";
            return;
        }
        data->queuedDraws.insert(data->queuedDraws.end(), draws.begin(), draws.end());
    }

    // Initialises the module and creates the scripts Script() named, in
    // order. Called by the first delivery; call it yourself to see what
    // creation alone does. A class the module does not offer, or a factory
    // that answers null, is a mistake (the monitor lines say why).
    // A failure of the module's initialisation is reported at `at`; one of
    // a script, at its Script() call.
    void Start(CalledFrom at = CalledFrom()) {
        if (scripts) return;
        if (module == nullptr && Init() != 1) {
            ADD_FAILURE_AT(at.file, at.line) << "ScriptModuleInit failed";
            return;
        }
        scripts = std::make_unique<sim::ScriptInstances>(host);
        for (const PendingScript& pending : m_pendingScripts) Create(pending);
        m_pendingScripts.clear();
    }

    // ---- Deliveries: each answers the scripts' results in delivery order.
    // Send keeps the reply its recipient's scripts wrote (the last one
    // defined) for Reply().
    std::vector<long> Send(const std::string& message, const ObjectRef& to, const ObjectRef& from = 0,
                           CalledFrom at = CalledFrom()) {
        m_reply = ScriptReply{};
        Begin("Send(\"" + message + "\") to " + to.Text(), at);
        Start(at);
        const int recipient = Resolve(to, "Send(\"" + message + "\") to", at);
        const int sender = IsNone(from) ? 0 : Resolve(from, "Send(\"" + message + "\") from", at);
        if (recipient == 0 || !scripts) return {};
        sim::Message delivered(message, sender, recipient);
        sMultiParm reply{};
        reply.type = kMT_Undef;
        std::vector<long> answers = scripts->Deliver(delivered, &reply);
        m_reply = CopyReply(reply);
        sim::FreeData(host.Malloc(), reply);
        scripts->DeliverPosted();
        return answers;
    }
    // To every scripted object, in ascending id order.
    std::vector<long> SendToAll(const std::string& message, CalledFrom at = CalledFrom()) {
        Begin("SendToAll(\"" + message + "\")", at);
        Start(at);
        if (!scripts) return {};
        sim::Message delivered(message, 0, 0);
        std::vector<long> answers = scripts->DeliverToAll(delivered);
        scripts->DeliverPosted();
        return answers;
    }
    // "Sim" to every scripted object; when it starts, the host first tells
    // its simulation listeners, as the engine does.
    std::vector<long> Sim(bool starting, CalledFrom at = CalledFrom()) {
        Begin(std::string("Sim(") + (starting ? "true" : "false") + ")", at);
        Start(at);
        if (!scripts) return {};
        if (starting) {
            if (auto* simManager = host.Manager<sim::SimSimManager>())
                simManager->DispatchEvent(sim::kSimEventStarting);
        }
        sim::Message delivered = sim::Message::Sim(starting, 0);
        std::vector<long> answers = scripts->DeliverToAll(delivered);
        scripts->DeliverPosted();
        return answers;
    }

    // ---- Read-back
    // Every record the host made since the test began, in brackle-sim's
    // words and numbering: "   3  object 7        message \"TurnOn\" ...",
    // each record's lines as the mission timeline prints them (the mission
    // and module lines at its top and the summary at its end are a run's,
    // not records, and are not here).
    std::vector<std::string> Timeline() const { return TimelineFrom(0); }
    // The records of the last delivery (Send, SendToAll or Sim) and of all
    // that happened after it: what a failing test prints. Empty before the
    // first delivery.
    std::vector<std::string> DeliveryTimeline() const {
        return m_delivery.what.empty() ? std::vector<std::string>{} : TimelineFrom(m_delivery.firstRecord);
    }
    std::vector<std::string> Screen() const { return Texts("screen"); }
    // The screen texts with their colour and display time.
    std::vector<ScreenText> ScreenTexts() const {
        std::vector<ScreenText> shown;
        for (const sim::TimelineEvent& event : host.timeline.Events()) {
            if (event.kind == "screen") shown.push_back(ScreenText{event.text, event.colour, event.timeMs});
        }
        return shown;
    }
    std::vector<std::string> Monitor() const { return Texts("monitor"); }
    // The reply the last Send's scripts wrote (type kMT_Undef when none did).
    const ScriptReply& Reply() const { return m_reply; }
    // Broadcasts the scripts made along links: "broadcast \"TurnOn\" 7
    // along \"ControlDevice\" -> 12, 21" (along "every flavor" for flavor 0;
    // "-> none" when no link matched), with " [data]" when the data is
    // defined.
    std::vector<std::string> Broadcasts() const {
        std::vector<std::string> lines;
        for (const sim::TimelineEvent& event : host.timeline.Events()) {
            if (event.kind != "broadcast") continue;
            const std::string flavor =
                event.value == 0 ? "every flavor" : "\"" + host.world.FlavorName(event.value) + "\"";
            std::string line =
                "broadcast \"" + event.text + "\" " + std::to_string(event.object) + " along " + flavor + " ->";
            for (std::size_t i = 1; i < event.args.size(); ++i) line += (i == 1 ? " " : ", ") + event.args[i];
            if (event.args.size() <= 1) line += " none";
            if (!event.args.empty() && !event.args[0].empty()) line += " [" + event.args[0] + "]";
            lines.push_back(line);
        }
        return lines;
    }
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
                               std::to_string(event.value) + " \"" + event.text + "\" " + std::to_string(event.object) +
                               " -> " + (event.args.empty() ? "?" : event.args[0]);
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
    std::optional<std::string> NoteOf(const ObjectRef& object, CalledFrom at = CalledFrom()) {
        const int id = Resolve(object, "NoteOf", at);
        const sim::WorldObject* found = host.world.Find(id);
        if (found == nullptr) return std::nullopt;
        auto note = found->properties.find(sim::kDesignNoteProperty);
        if (note == found->properties.end()) return std::nullopt;
        return note->second.text;
    }
    // Destinations of the object's links of `flavor` now, in link order.
    std::vector<int> LinksFrom(const ObjectRef& object, const std::string& flavor, CalledFrom at = CalledFrom()) {
        const int source = Resolve(object, "LinksFrom", at);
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
    // has, is a mistake named with `what`, reported at `at`; the answer is then 0.
    int Resolve(const ObjectRef& object, const std::string& what, CalledFrom at = CalledFrom()) {
        if (std::holds_alternative<int>(object.Value())) {
            const int id = std::get<int>(object.Value());
            if (host.world.Find(id) != nullptr) return id;
            ADD_FAILURE_AT(at.file, at.line)
                << what << " object " << id << ": no such object; set it up with Object() first";
            return 0;
        }
        const std::string& name = std::get<std::string>(object.Value());
        const int id = NamedObject(name);
        if (id == 0) {
            ADD_FAILURE_AT(at.file, at.line)
                << what << " \"" << name << "\": no object has that name; set it up with Object() first";
        }
        return id;
    }

    // ---- Faults, for this test only
    // From now on the host has no `name` ("IQuestSrv", "ILinkManager"): a
    // service lookup answers the null service and a manager's query fails,
    // so the module's helpers throw no_interface(name) (which the script's
    // base class writes on the monitor) and the library's callers see what
    // the engine without it would give. A name that is no service or
    // manager of the host is a mistake, reported at `at`.
    void WithoutService(const std::string& name, CalledFrom at = CalledFrom()) {
        if (!host.KnowsInterface(name)) {
            ADD_FAILURE_AT(at.file, at.line)
                << "WithoutService(\"" << name << "\"): the host has no service or manager of that name";
            return;
        }
        host.faults.missing.insert(name);
    }
    // The host allocator's `nth` call from now (1: the next) answers null;
    // with `andEveryLater`, every call after it too. A module's host text
    // or data value then cannot be made. REQUIRES: nth >= 1.
    void FailAllocation(long nth, bool andEveryLater = false) {
        auto* allocator = static_cast<sim::SimMalloc*>(host.Malloc());
        host.faults.failAllocAt = allocator->AllocCalls() + nth;
        host.faults.failAllAllocsFrom = andEveryLater;
    }

    // ---- The fixture's own
    void SetUp() override {
        ModuleTest::SetUp();
        InstallFailureTimeline();
        ActiveTest() = this;
    }
    std::string ModulePath() const override {
#ifdef BRACKLE_SCRIPT_FIXTURE_MODULE
        return BRACKLE_SCRIPT_FIXTURE_MODULE;
#else
        return ModuleTest::ModulePath();
#endif
    }
    void TearDown() override {
        scripts.reset();         // releases the instances before the module goes
        ModuleTest::TearDown();  // a leak it reports still prints the timeline
        ActiveTest() = nullptr;
    }

    std::unique_ptr<sim::ScriptInstances> scripts;

private:
    // The delivery a failure is shown with: what the test called, where,
    // and the index of its first record in the host's timeline.
    struct DeliveryMark {
        std::string what;
        CalledFrom at;
        uint64_t firstRecord = 0;
    };
    void Begin(const std::string& what, CalledFrom at) { m_delivery = DeliveryMark{what, at, host.timeline.Added()}; }
    // The lines of the records from number `first` (0-based, counted over
    // the whole test even when records were cleared) to the end.
    std::vector<std::string> TimelineFrom(uint64_t first) const {
        const std::vector<sim::TimelineEvent>& kept = host.timeline.Events();
        const uint64_t cleared = host.timeline.Added() - kept.size();
        std::vector<std::string> lines;
        for (uint64_t n = first < cleared ? cleared : first; n < host.timeline.Added(); ++n) {
            for (std::string& line : brackle_sim::EventLines(n + 1, kept[n - cleared]))
                lines.push_back(std::move(line));
        }
        return lines;
    }

    // The test whose failures the listener shows; null between tests.
    static ScriptTest*& ActiveTest() {
        static ScriptTest* active = nullptr;
        return active;
    }
    // Prints, under each failure of a ScriptTest, the timeline of its last
    // delivery, so a failing test says what the script asked and got.
    class FailureTimeline : public ::testing::EmptyTestEventListener {
    public:
        void OnTestPartResult(const ::testing::TestPartResult& result) override {
            const ScriptTest* test = ActiveTest();
            if (!result.failed() || test == nullptr) return;
            std::cout << test->FailureText() << std::flush;
        }
    };
    // What a failure prints: the last delivery's lines, or that none was made.
    std::string FailureText() const {
        if (m_delivery.what.empty()) return "(no delivery had been made when this failed)\n";
        std::string text = "The timeline of the last delivery, " + m_delivery.what + " at " + m_delivery.at.file + ":" +
                           std::to_string(m_delivery.at.line) + ":\n";
        const std::vector<std::string> lines = DeliveryTimeline();
        for (const std::string& line : lines) text += line + "\n";
        if (lines.empty()) text += "(it made no record)\n";
        return text;
    }
    // Appends the listener to the test program's listeners once; GoogleTest
    // owns it from then on.
    static void InstallFailureTimeline() {
        static const bool installed = [] {
            ::testing::UnitTest::GetInstance()->listeners().Append(new FailureTimeline);
            return true;
        }();
        (void)installed;
    }

    // A link's two objects, 0 for one that names no object (the mistake
    // already reported).
    struct LinkEnds {
        int source;
        int dest;
        explicit operator bool() const { return source != 0 && dest != 0; }
    };
    LinkEnds EndsOf(const ObjectRef& from, const std::string& flavor, const ObjectRef& to, CalledFrom at) {
        return LinkEnds{Resolve(from, "Link(\"" + flavor + "\") from", at),
                        Resolve(to, "Link(\"" + flavor + "\") to", at)};
    }

    // A script Script() named, with the line that named it.
    struct PendingScript {
        std::string className;
        int object;
        CalledFrom at;
    };
    void AddScript(const std::string& className, int object, CalledFrom at) {
        if (scripts) {
            Create(PendingScript{className, object, at});
        } else {
            m_pendingScripts.push_back(PendingScript{className, object, at});
        }
    }
    // Makes the instance through the module's class table; a class it does
    // not offer or a factory that made nothing is a mistake of `pending.at`.
    void Create(const PendingScript& pending) {
        const std::vector<sim::OfferedClass> offered = sim::LoadedModule::Classes(module);
        const sim::OfferedClass* found = sim::FindOfferedClass(offered, pending.className);
        if (found == nullptr) {
            ADD_FAILURE_AT(pending.at.file, pending.at.line) << "Script(\"" << pending.className << "\") on object "
                                                             << pending.object << ": the module offers no such class";
            return;
        }
        if (scripts->Create(*found, pending.object) == nullptr) {
            ADD_FAILURE_AT(pending.at.file, pending.at.line)
                << "Script(\"" << pending.className << "\") on object " << pending.object
                << ": the factory made nothing; monitor: " << ::testing::PrintToString(Monitor());
        }
    }

    static sim::PropertyValue Value(int value) {
        sim::PropertyValue made;
        made.type = kMT_Int;
        made.intValue = value;
        return made;
    }
    static sim::PropertyValue Value(float value) {
        sim::PropertyValue made;
        made.type = kMT_Float;
        made.floatValue = value;
        return made;
    }
    static sim::PropertyValue Value(const char* text) {
        sim::PropertyValue made;
        made.type = kMT_String;
        made.text = text;
        return made;
    }
    static sim::PropertyValue Value(const std::string& text) { return Value(text.c_str()); }

    static ScriptReply CopyReply(const sMultiParm& reply) {
        ScriptReply copy;
        copy.type = reply.type;
        copy.shown = sim::DescribeData(reply);
        switch (reply.type) {
            case kMT_Int:
            case kMT_Bool:
                copy.intValue = reply.i;
                break;
            case kMT_Float:
                copy.floatValue = reply.f;
                break;
            case kMT_String:
                if (reply.psz != nullptr) copy.text = reply.psz;
                break;
            case kMT_Vector:
                if (reply.pVector != nullptr) copy.vector = *reply.pVector;
                break;
            default:
                break;
        }
        return copy;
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

    std::vector<PendingScript> m_pendingScripts;  // in the order Script() named them
    ScriptReply m_reply;
    DeliveryMark m_delivery;  // the last delivery; what empty before the first
};

#endif
