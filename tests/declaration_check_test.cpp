// What each script class declares it reads, held against what it reads:
// the check itself on observed reads (tests/support/declaration_check.h),
// and every class of the module's table run in small missions, from the
// module linked into the tests (whose library's read log the tests see).
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "module/declarations.h"
#include "module/entry_point.h"
#include "module/script_module.h"
#include "sim/host.h"
#include "sim/loader.h"
#include "sim/managers/property_manager.h"
#include "sim/message.h"
#include "sim/script_instances.h"
#include "sim/services/quest_srv.h"
#include "tests/support/declaration_check.h"
#include "tests/support/ledger_check.h"

namespace {

// The declaration the cases below are held against, under the name KRLift. Each parameter is tied
// to one reader, so reading "Delay" as an integer is a finding although its name is declared.
constexpr sNoteParamDecl kParams[] = {
    {"Delay", eParamReader::kTime, "1000", "how long the lift waits"},
    {"Target", eParamReader::kObject, "", "the object it sends to"},
};
// Floor may be tested and read but not written, which is what the case that writes it relies on.
constexpr sQuestVarDecl kQuests[] = {
    {"Floor", kQuestTested | kQuestRead, "the floor the lift is on"},
};
constexpr const char* kMessages[] = {"TurnOn"};
constexpr sScriptDeclaration kLift = Declare(kParams, kQuests, kMessages);

// Only kOwn is passed to UndeclaredReads as an object of the script's own. A parameter read from
// kOther is not held against the declaration.
constexpr int kOwn = 5;
constexpr int kOther = 6;

// UndeclaredReads compares the log of parameter reads and the quest variables asked for with a
// declaration, and answers one sentence for each mismatch. An empty list means that all reads were
// declared.
TEST(UndeclaredReadsTest, NamesEachReadTheDeclarationDoesNotName) {
    struct Case {
        const char* name;
        std::vector<param_read_log::sRead> params;
        std::vector<std::string> questsFromNotes;
        std::map<std::string, uint8_t> quests;
        std::vector<std::string> expected;
    };
    using Q = sim::SimQuestSrv;
    // Parameter names match without regard to letter case, so "delay" is covered by "Delay"; quest
    // names do not, so "floor" is not covered by "Floor". Asking whether a parameter exists is
    // allowed whatever its declared reader. A quest variable whose name came from a note, like
    // "Kills", needs no declaration, since the class cannot know it beforehand.
    const Case cases[] = {
        {"declared reads",
         {{kOwn, "delay", "time"}, {kOwn, "Target", "object"}, {kOwn, "Delay", "exists"}},
         {},
         {{"Floor", Q::kAskedTested | Q::kAskedRead}},
         {}},
        {"undeclared parameter",
         {{kOwn, "Difficuly", "integer"}},
         {},
         {},
         {"KRLift reads note parameter \"Difficuly\" (integer) but does not declare it"}},
        {"another reader",
         {{kOwn, "Delay", "integer"}},
         {},
         {},
         {"KRLift reads note parameter \"Delay\" as integer but declares it read as time"}},
        {"another object's parameter", {{kOther, "Speed", "float"}}, {}, {}, {}},
        {"undeclared quest variable",
         {},
         {},
         {{"Score", Q::kAskedTested}},
         {"KRLift tests quest variable \"Score\" but does not declare it"}},
        {"declared quest variable used another way",
         {},
         {},
         {{"Floor", Q::kAskedWritten}},
         {"KRLift writes quest variable \"Floor\" but does not declare that"}},
        {"quest names differ in case",
         {},
         {},
         {{"floor", Q::kAskedRead}},
         {"KRLift reads quest variable \"floor\" but does not declare it"}},
        {"quest variable a note named", {}, {"Kills"}, {{"Kills", Q::kAskedTested | Q::kAskedRead}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sObservedReads seen;
        seen.params.reads = c.params;
        seen.params.questsFromNotes = c.questsFromNotes;
        seen.quests = c.quests;
        EXPECT_EQ(UndeclaredReads("KRLift", kLift, seen, {kOwn}), c.expected);
    }
    // A class that declares nothing is itself a finding, even when no read was seen.
    EXPECT_EQ(UndeclaredReads("KROld", kDeclaresNothing, sObservedReads{}, {kOwn}),
              std::vector<std::string>{"KROld declares nothing: declare what it reads and writes beside the class"});
}

// The module linked into the tests, initialised on a fresh host, with
// instances made through its table; everything given back at the end.
class ModuleClassesDeclarationTest : public ::testing::Test, public LedgerCheckAtEnd {
protected:
    // Init must come first, since it fills `module`, from which the offered classes are then
    // listed.
    void SetUp() override {
        library = sim::LoadedModule::Linked(&ScriptModuleInit);
        ASSERT_EQ(library->Init(host, "Brackle", &module), 1);
        offered = sim::LoadedModule::Classes(module);
        scripts = std::make_unique<sim::ScriptInstances>(host);
    }
    // The order matters: the scripts go first, then the module's references, and only then is the
    // ledger checked, so that whatever is still held counts as not given back. The library goes
    // last. This also runs when SetUp failed, hence the test for a null module.
    void TearDown() override {
        scripts.reset();
        if (module != nullptr) {
            // Releases until the count is 0, however many references were taken, so it relies on a
            // module whose Release does reach 0.
            while (module->Release() != 0) {
            }
        }
        CheckLedgerAtEnd(host.ledger, host.Malloc());
        library.reset();
    }

    // Declared first and therefore destroyed last, after the library and the script instances that
    // were set up on it.
    sim::SimHost host;
    std::unique_ptr<sim::LoadedModule> library;
    IScriptModule* module = nullptr;
    std::vector<sim::OfferedClass> offered;
    std::unique_ptr<sim::ScriptInstances> scripts;
};

// One small mission for a class: the quest variables and the note it
// starts with, and the messages it is sent (a "Sim" starting and ending
// too, which every class may receive).
struct Scenario {
    const char* name;
    // These become the world's whole set of quest variables, not additions to it.
    std::map<std::string, int32_t> quests;
    const char* note;  // null: none
    // Sent in this order between the two "Sim" messages; an empty list leaves only those two.
    std::vector<std::string> messages;
};

// Each class of the table, with missions that take it down each of its
// ways. A class added to the table without a row here fails
// EveryClassHasMissions.
const std::map<std::string, std::vector<Scenario>>& ClassMissions() {
    // The keys must equal the table's class names exactly, letter case included, because both
    // tests look them up as they stand.
    static const std::map<std::string, std::vector<Scenario>> missions = {
        {"KRDifficultyDebug",
         {
             {"nothing defined", {}, nullptr, {"BeginScript"}},
             {"debug difficulty", {{"DebugDifficulty", 2}}, nullptr, {}},
             {"difficulty present", {{"Difficulty", 1}, {"DebugDifficulty", 2}}, nullptr, {}},
             {"other letter case", {{"debugdifficulty", 2}}, nullptr, {}},
             {"a note it does not read", {{"DebugDifficulty", 1}}, "DebugDifficulty=2;delay=$Kills", {}},
         }},
    };
    return missions;
}

// This test keeps the next one honest, which passes over a class without missions. EXPECT lets the
// loop go on, so all such classes are named in one run.
TEST_F(ModuleClassesDeclarationTest, EveryClassHasMissions) {
    for (uint32_t row = 0; row < cScriptModule::sm_ScriptsArraySize; ++row) {
        const std::string name = cScriptModule::sm_ScriptsArray[row].className;
        EXPECT_EQ(ClassMissions().count(name), 1u) << name << " has no missions in ClassMissions()";
    }
}

// Runs each class through its missions on one shared host. The declaration is taken by table row
// and the class offered by the module by name, so both must speak of the same class.
TEST_F(ModuleClassesDeclarationTest, EveryClassReadsOnlyWhatItDeclares) {
    constexpr int kObject = 12;
    for (uint32_t row = 0; row < cScriptModule::sm_ScriptsArraySize; ++row) {
        const std::string className = cScriptModule::sm_ScriptsArray[row].className;
        const auto found = ClassMissions().find(className);
        // Not silent: EveryClassHasMissions fails for the same class.
        if (found == ClassMissions().end()) continue;
        const sim::OfferedClass* offeredClass = sim::FindOfferedClass(offered, className);
        ASSERT_NE(offeredClass, nullptr) << className;
        for (const Scenario& scenario : found->second) {
            SCOPED_TRACE(className + ": " + scenario.name);
            // Assigning the whole map also drops quest variables that an earlier mission left
            // behind.
            host.world.quests = scenario.quests;
            host.world.Ensure(kObject);
            // The object is the same for all missions, so its note is written each time. A null
            // note goes in as no value, not as an empty text.
            ASSERT_TRUE(host.Manager<sim::SimPropertyManager>()->DesignNote().Write(
                kObject, scenario.note != nullptr ? std::optional<std::string>(scenario.note) : std::nullopt));
            const std::vector<std::string> undeclared =
                CheckReadsAgainstDeclaration(host, className, ClassDeclarationOfRow(row), {kObject}, [&] {
                    // A failed ASSERT leaves only this lambda, not the test, so the remaining
                    // missions still run.
                    ASSERT_NE(scripts->Create(*offeredClass, kObject), nullptr);
                    sim::Message starting = sim::Message::Sim(true, kObject);
                    scripts->Deliver(starting);
                    for (const std::string& name : scenario.messages) {
                        sim::Message message(name, 0, kObject);
                        scripts->Deliver(message);
                    }
                    sim::Message ending = sim::Message::Sim(false, kObject);
                    scripts->Deliver(ending);
                    // Releasing inside the observed call lets reads made while a script is
                    // destroyed count too, and the next mission starts without old instances.
                    scripts->ReleaseAll();
                });
            EXPECT_THAT(undeclared, ::testing::IsEmpty());
        }
    }
}

}  // namespace
