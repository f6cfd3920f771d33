// The fault sweep over every public operation of the module, and the
// allocation sweep over every operation that allocates from the host
// allocator (see tests/support/fault_sweep.h for what each run must give).
//
// One row per operation: a small world, one call, and the documented
// outcome wherever a missing service gives a fallback instead of
// no_interface. A new operation joins with one row in the group it belongs to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

#include "host/exceptions.h"
#include "host/multi_parm.h"
#include "host/scr_str.h"
#include "lib/text/book.h"
#include "lib/objects/distance.h"
#include "lib/messages/messaging.h"
#include "lib/links/kr_links.h"
#include "lib/notes/kr_param_readers.h"
#include "lib/notes/quest_values.h"
#include "lib/text/text_output.h"
#include "lib/links/link_queries.h"
#include "lib/objects/metaproperties.h"
#include "lib/messages/multi_parm_assign.h"
#include "lib/notes/note_build.h"
#include "lib/notes/note_search.h"
#include "lib/objects/object_names.h"
#include "lib/notes/object_params.h"
#include "lib/notes/param_accessors.h"
#include "lib/notes/param_cache.h"
#include "lib/notes/param_cache_global.h"
#include "lib/links/player_links.h"
#include "lib/links/possessions.h"
#include "lib/text/text_convert.h"
#include "lib/text/text_split.h"
#include "lib/links/weighted_links.h"
#include "sim/core_objects.h"
#include "sim/loader.h"
#include "sim/message.h"
#include "sim/script_instances.h"
#include "sim/managers/property_manager.h"
#include "sim/managers/sim_manager.h"
#include "tests/support/module_under_test.h"
#include "tests/support/fault_sweep.h"

#ifndef BRACKLE_MODULE_PATH
#error "BRACKLE_MODULE_PATH must name the built module library"
#endif

namespace {

using sweep::Row;
using sweep::Run;

// ------------------------------------------------------------ outcome texts
std::string Text(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

// A host-allocated result, described and given back to the host allocator.
std::string HostText(char* text) {
    // The description is copied into a std::string first, because the text is gone after the Free
    // below.
    std::string described = Text(text);
    if (text != nullptr) g_pMalloc->Free(text);
    return described;
}

// A stream's default format keeps six significant digits and drops trailing zeros, so 1.5f reads
// "1.5" and 13.0 reads "13". The expected outcomes in the rows are spelled to match.
std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Each event stands in its own brackets, so two events "a" and "b" read "[a][b]" and cannot be
// taken for one event "ab". No event at all gives an empty text, as in the outcome "printed " of
// the debug service row.
std::string Events(const Run& run, const char* kind) {
    std::string joined;
    for (const auto& event : run.host.timeline.OfKind(kind)) joined += "[" + event.text + "]";
    return joined;
}

// Reads the member of the record that its type selects, and no other. An undefined record falls to
// the default and reads "type 0", the outcome many allocation rows expect. Of a vector only x is
// shown, so a row that cares for y or z has to read them itself.
std::string Record(const sMultiParm& record) {
    switch (record.type) {
        case kMT_Int:
            return "int " + std::to_string(record.i);
        case kMT_Float:
            return "float " + Number(record.f);
        case kMT_String:
            return "text " + Text(record.psz);
        case kMT_Vector:
            return record.pVector ? "vector " + Number(record.pVector->x) : "vector null";
        default:
            return "type " + std::to_string(record.type);
    }
}

// --------------------------------------------------------------- worlds
sim::SimDesignNoteProperty& Notes(Run& run) { return run.host.Manager<sim::SimPropertyManager>()->DesignNote(); }

// Writes through the simulated property instead of the world's map. The PropertyListener row
// depends on this way in: it rewrites a note while the cache is listening.
void Note(Run& run, int obj, const std::string& text) { Notes(run).Write(obj, text); }

// Both fields are overwritten on each call. Naming an object a second time without an archetype
// sets its archetype back to 0 and cuts it off from its ancestor.
void Name(Run& run, int obj, const std::string& name, int archetype = 0) {
    sim::WorldObject& object = run.host.world.Ensure(obj);
    object.name = name;
    object.archetype = archetype;
}

// Puts the value straight into the world's map, bypassing the simulated property manager. That is
// enough for "Book" and "BookArt", which are in place before the operation runs.
void SetProperty(Run& run, int obj, const std::string& property, const std::string& text) {
    sim::PropertyValue value;
    value.type = kMT_String;
    value.text = text;
    run.host.world.Ensure(obj).properties[property] = value;
}

// Reads the world directly and asks no service, so the description stays reliable while a service
// is missing. An object without the property reads "no note", while a note that exists but is
// empty reads note "", and the two are not confused.
std::string NoteOf(Run& run, int obj) {
    const sim::WorldObject* object = run.host.world.Find(obj);
    if (object == nullptr || object->properties.count("DesignNote") == 0) return "no note";
    return "note \"" + object->properties.at("DesignNote").text + "\"";
}

// One entry for each kind of reader: s holds a semicolon inside quotes, o names the object
// "Lever", and q and tq refer to the quest variable Kills, which NoteWorld sets to 7. The rows for
// o, q and tq therefore need NoteWorld, while those that parse a, s, t or f out of this text can
// run without a world.
const char* const kNote40 = "a=1;s='x;y';t=5s;o=Lever;q=$Kills;tq=$Kills;f=1.5;h=!";

// Notes for the readers and writers: 40 with a full note and ancestor 70,
// 41 named "Lever", 42 without a note.
void NoteWorld(Run& run) {
    Name(run, 70, "Base");
    Note(run, 70, "inherited=9");
    Name(run, 41, "Lever");
    Name(run, 40, "Door", 70);
    Note(run, 40, kNote40);
    // Object 42 has to exist but stay without a "DesignNote", so that the writers can be seen
    // creating a note, or leaving "no note" when an allocation fails.
    run.host.world.Ensure(42);
    run.host.world.quests["Kills"] = 7;
}

void CacheWorld(Run& run) {
    NoteWorld(run);
    // Comes after the world is built, so the cache starts with the notes already in place. Every
    // row that uses this set-up names DropCache as its cleanup, which gives the cache back before
    // the run is judged.
    InitParamCache();
}

// Also the cleanup of the row that releases the cache itself, so it has to be harmless when there
// is no cache left.
void DropCache(Run&) { ReleaseParamCache(); }

// Links: flavor Route 10 -> 20 (three links, text data), ancestor 100 of 10
// with a Route link to 20; ScriptParams 10 -> 20 weighted "3" and "x";
// ControlDevice 10 -> 20; PlayerFactory 500 -> 1 and Route 10 -> 500;
// container 30 holding 31 and 32 (32 descends from -5).
void LinkWorld(Run& run) {
    sim::World& world = run.host.world;
    const int route = world.AddFlavor("Route");
    // The texts differ in case and in destination: "Alpha" leads from 10 to 20 and to 21, "beta"
    // to 20. The rows that search by data ask for "alpha" and "ALPHA", so they match only if case
    // is ignored.
    world.AddTextLink(route, 10, 20, "Alpha");
    world.AddTextLink(route, 10, 20, "beta");
    world.AddTextLink(route, 10, 21, "Alpha");
    // This link hangs on 100, the ancestor that 10 is given two lines below. It gives the
    // InheritedSrc operations something to find beyond the links of 10 itself.
    world.AddTextLink(route, 100, 20, "alpha");
    Name(run, 100, "RouteBase");
    Name(run, 10, "Start", 100);
    const int params = world.AddFlavor("ScriptParams");
    // One weight is a number and the other is not, so the weighted choice also meets data it
    // cannot read as a number.
    world.AddTextLink(params, 10, 20, "3");
    world.AddTextLink(params, 10, 20, "x");
    world.AddLink(world.AddFlavor("ControlDevice", {sim::LinkDataKind::None, 0}), 10, 20);
    // Object 500 is the source of the PlayerFactory link to 1, and the Route link added next leads
    // from 10 to 500. The FixupPlayerLinks row needs both: the first identifies the factory, the
    // second is the link to be moved.
    world.AddLink(world.AddFlavor("PlayerFactory", {sim::LinkDataKind::None, 0}), 500, 1);
    world.AddTextLink(route, 10, 500, "to factory");
    Name(run, -5, "Key");
    Name(run, 31, "Coin");
    // 32 descends from -5 and 31 does not, so GetSinglePossession(30, -5) has to pass over the
    // first of the two contents and match the second through its archetype.
    Name(run, 32, "Key1", -5);
    world.Ensure(30).contents = {31, 32};
}

// Looks at none of its arguments, so the outcome of the iterating rows depends on the links
// visited and not on anything the callback does.
int CountingCallback(ILinkSrv*, ILinkQuery*, IScript*, void*) { return 1; }

// --------------------------------------------------------- the loaded module
// The module as the engine holds it: the library, the module object and the
// script instances; given back in cleanup.
struct LoadedWorld {
    // Declared first so that it is destroyed last: the code of the module object and of the script
    // instances lives in this library, and it must stay loaded while either is still being
    // released.
    std::unique_ptr<sim::LoadedModule> library;
    // A counted reference held as a plain pointer. It stays null until Init succeeds, and
    // CloseModule gives it back by hand.
    IScriptModule* module = nullptr;
    std::unique_ptr<sim::ScriptInstances> scripts;
    sim::OfferedClass difficulty;
};

// The object number appears as "#12" in Caught and in the factory row's expected text, so all
// three have to agree.
constexpr int kScripted = 12;

// Throws std::out_of_range when OpenModule has not run, so a row that forgets its set-up fails
// with an exception instead of using a null pointer.
LoadedWorld& Loaded(Run& run) { return *static_cast<LoadedWorld*>(run.pointers.at("loaded")); }

void OpenModule(Run& run) {
    auto* loaded = new LoadedWorld;
    // Stored before anything can fail, so that CloseModule finds the object and deletes it even
    // when the library does not open. In that state scripts and module are both null, which
    // CloseModule accepts.
    run.pointers["loaded"] = loaded;
    std::string error;
    loaded->library = sim::LoadedModule::Open(ModuleUnderTest(), &error, ProcessUnderTest());
    if (!loaded->library) throw std::runtime_error("cannot load the module: " + error);
    loaded->scripts = std::make_unique<sim::ScriptInstances>(run.host);
}

void InitModule(Run& run) {
    OpenModule(run);
    LoadedWorld& loaded = Loaded(run);
    // Here Init is only preparation, so a refusal is thrown as a failed set-up. The
    // ScriptModuleInit row, where Init is the operation under test, starts from OpenModule instead
    // and reports the result as its outcome.
    if (loaded.library->Init(run.host, "Brackle", &loaded.module) != 1) throw std::runtime_error("init refused");
    // Finds the class by name, so its position in the class table does not matter.
    for (const sim::OfferedClass& offered : sim::LoadedModule::Classes(loaded.module)) {
        if (offered.className == "KRDifficultyDebug") loaded.difficulty = offered;
    }
}

void CreateScript(Run& run) {
    InitModule(run);
    // The instance is kept by ScriptInstances, so the returned pointer is not needed. The rows
    // reach the script by delivering messages to object 12.
    Loaded(run).scripts->Create(Loaded(run).difficulty, kScripted);
}

void CloseModule(Run& run) {
    auto* loaded = static_cast<LoadedWorld*>(run.pointers.at("loaded"));
    // The order matters: the instances go first, then the module's references, and the library
    // last, because the Release calls of both run code that the final delete unloads.
    loaded->scripts.reset();
    if (loaded->module != nullptr) {
        // Releases until the count reads 0, since a row may have taken a further reference. In the
        // row that tests Release the count is already 0 at this point, so the loop ends only
        // because a Release at 0 answers 0 again.
        while (loaded->module->Release() != 0) {
        }
    }
    delete loaded;
}

// Lists every answer, so a message that reached no instance or two of them shows in the text. A
// quiet success reads "answers 0 monitor " with nothing after the last space.
std::string Deliver(Run& run, sim::Message message) {
    std::string outcome = "answers";
    for (long answer : Loaded(run).scripts->Deliver(message)) outcome += " " + std::to_string(answer);
    return outcome + " monitor " + Events(run, "monitor");
}

std::string Caught(const std::string& name) {
    // Has to match the text Deliver builds, character for character. The brackets come from
    // Events, and both line breaks belong to the monitor message itself. The leading 1 is the
    // script's answer after it caught the exception.
    return "answers 1 monitor [KRDifficultyDebug #12: Exception caught: \ninterface not available (" + name + ")\n]";
}

// ------------------------------------------------------------------ rows
std::vector<Row> ModuleRows() {
    // The same text as for a run with every service present: the module is handed over whether or
    // not its cache could be made.
    const std::string initialised = "result 1, module given";
    return {
        {"ScriptModuleInit (first reference creates the parameter cache)",
         OpenModule,
         [](Run& run) {
             LoadedWorld& loaded = Loaded(run);
             const int result = loaded.library->Init(run.host, "Brackle", &loaded.module);
             return "result " + std::to_string(result) + (loaded.module ? ", module given" : ", no module");
         },
         CloseModule,
         // A failed cache leaves the module usable without it.
         {{"ITraitManager", initialised},
          {"ISimManager", initialised},
          {"IPropertyManager", initialised},
          {"IStringProperty", initialised}},
         {"IStringProperty"}},
        {"cScriptModule::QueryInterface/AddRef from 0",
         [](Run& run) {
             // Drops the reference that Init gave, which takes the count to 0. QueryInterface then
             // has to bring the module back from 0 and build the cache again. Unlike Init, it
             // reports a cache that cannot be built, with kE_FAIL.
             InitModule(run);
             Loaded(run).module->Release();
         },
         [](Run& run) {
             void* out = nullptr;
             const tResult status = Loaded(run).module->QueryInterface(IID_IScriptModule, &out);
             return "status " + std::to_string(status);
         },
         CloseModule,
         {{"ITraitManager", "status " + std::to_string(kE_FAIL)},
          {"ISimManager", "status " + std::to_string(kE_FAIL)},
          {"IPropertyManager", "status " + std::to_string(kE_FAIL)},
          {"IStringProperty", "status " + std::to_string(kE_FAIL)}},
         {"IStringProperty"}},
        {"cScriptModule::Release (last reference destroys the cache)",
         InitModule,
         [](Run& run) { return "count " + std::to_string(Loaded(run).module->Release()); },
         CloseModule,
         // Without a simulation manager the cache cannot stop listening;
         // it is destroyed all the same and gives back what it holds.
         {{"ISimManager", "count 0"}}},
        {"cScriptModule::GetName/GetFirstClass/GetNextClass/EndClassIter", InitModule,
         [](Run& run) {
             // Walks the class table in the order an engine would: first, next, end. The iterator
             // is closed at the end even when there was no further class, and a null first entry
             // is described instead of read.
             IScriptModule* module = Loaded(run).module;
             tScrIter iter{};
             std::string outcome = Text(module->GetName());
             const sScrClassEntry* first = module->GetFirstClass(&iter);
             outcome += first ? " " + Text(first->className) : " null";
             outcome += module->GetNextClass(&iter) ? " more" : " end";
             module->EndClassIter(&iter);
             return outcome;
         },
         CloseModule},
        {"MakeKRDifficultyDebug (factory) and InitScriptData",
         InitModule,
         [](Run& run) {
             // Only ISimManager has an outcome of its own here, because it is the one service the
             // script needs while it is being created. The failure is reported on the monitor and
             // the factory gives null; no exception reaches the host.
             IScript* script = Loaded(run).scripts->Create(Loaded(run).difficulty, kScripted);
             return std::string(script ? "instance" : "null") + " monitor " + Events(run, "monitor");
         },
         CloseModule,
         {{"ISimManager",
           "null monitor [KRDifficultyDebug #12: Failed to initialise script: interface not available "
           "(ISimManager)\n]"}}},
        {"ReceiveMessage Sim starting, DebugDifficulty applied",
         [](Run& run) {
             // The value 2 sends the script down its longest path: it reads the quest data, writes
             // the difficulty, sends the command and shows the text. That is why all three
             // services are listed with an outcome.
             run.host.world.quests["DebugDifficulty"] = 2;
             CreateScript(run);
         },
         [](Run& run) { return Deliver(run, sim::Message::Sim(true, kScripted)); },
         CloseModule,
         {{"IQuestSrv", Caught("IQuestSrv")},
          {"IDebugScrSrv", Caught("IDebugScrSrv")},
          {"IDarkUISrv", Caught("IDarkUISrv")}}},
        {"ReceiveMessage Sim starting, Difficulty defined",
         [](Run& run) {
             // With "Difficulty" already defined no command is sent, so IDebugScrSrv is not needed
             // and has no entry among the outcomes below.
             run.host.world.quests["Difficulty"] = 1;
             CreateScript(run);
         },
         [](Run& run) { return Deliver(run, sim::Message::Sim(true, kScripted)); },
         CloseModule,
         {{"IQuestSrv", Caught("IQuestSrv")}, {"IDarkUISrv", Caught("IDarkUISrv")}}},
        {"ReceiveMessage Sim ending", CreateScript,
         [](Run& run) { return Deliver(run, sim::Message::Sim(false, kScripted)); }, CloseModule},
        {"ReceiveMessage BeginScript", CreateScript,
         [](Run& run) { return Deliver(run, sim::Message("BeginScript", 0, kScripted)); }, CloseModule},
        {"ReceiveMessage ScriptPtrQuery", CreateScript,
         [](Run& run) {
             // The script writes its answer through the address carried in the message, so this
             // variable has to outlive the delivery. It starts as null to tell "unanswered" from
             // "answered".
             void* result = nullptr;
             std::string outcome = Deliver(run, sim::Message::ScriptPtrQuery("krdifficultydebug", &result, kScripted));
             return outcome + (result ? " answered" : " unanswered");
         },
         CloseModule},
        {"ReceiveMessage unknown message", CreateScript,
         [](Run& run) { return Deliver(run, sim::Message("TurnOn", 3, kScripted)); }, CloseModule},
    };
}

std::vector<Row> TextRows() {
    return {
        {"DisplayPrintf", nullptr,
         [](Run& run) {
             DisplayPrintf("Object %i says %s", 5, "hello");
             return Events(run, "screen");
         }},
        {"ShowString", nullptr,
         [](Run& run) {
             ShowString("text", 1000, 0xFF);
             return Events(run, "screen");
         }},
        {"CalcTextTime", nullptr, [](Run&) { return std::to_string(CalcTextTime("one two three four", 500)); }},
        {"DebugPrintf to the monitor", nullptr,
         [](Run& run) {
             DebugPrintf("n=%d", 4);
             return Events(run, "monitor");
         }},
        {"DebugPrintf through the debug service",
         [](Run&) { g_pfnMPrintf = nullptr; },
         [](Run& run) {
             // The set-up cleared g_pfnMPrintf, so the same call as in the row above now goes
             // through the debug service and is collected as "debug-print" instead of "monitor".
             DebugPrintf("n=%d", 4);
             return "printed " + Events(run, "debug-print");
         },
         nullptr,
         // Never raises: without a debug service the text is dropped.
         {{"IDebugScrSrv", "printed "}}},
        {"ShowBook, first page",
         [](Run& run) {
             // The "Book" property supplies the file name and the string table the text: "letter"
             // leads to "..\\books\\letter", where "page_0" is the first page. Both have to be
             // there for anything to reach the screen.
             SetProperty(run, 60, "Book", "letter");
             run.host.world.stringTables["..\\books\\letter"]["page_0"] = "Dear reader, the key is under the mat";
         },
         [](Run& run) { return std::to_string(ShowBook(60, false, 0)) + " " + Events(run, "screen"); },
         nullptr,
         {},
         {},
         // The host could not hand over the "Book" text: no book to show.
         {"1 "}},
        {"ShowBook, book view",
         [](Run& run) {
             // The "BookArt" property is set here as well, and no string table is filled, because
             // this view hands the book to the host and is collected as a "book" event instead of
             // a screen text.
             SetProperty(run, 60, "Book", "letter");
             SetProperty(run, 60, "BookArt", "parch");
         },
         [](Run& run) { return std::to_string(ShowBook(60, true, 0)) + " " + Events(run, "book"); },
         nullptr,
         {},
         {},
         {"1 "}},
        {"ShowBook, no book", nullptr, [](Run&) { return std::to_string(ShowBook(61, false, 0)); }},
    };
}

std::vector<Row> CacheRows() {
    return {
        {"InitParamCache (cParamCache construction)",
         nullptr,
         [](Run&) {
             // The outcome comes from the global pointer, since that is what the other operations
             // use. It reads "none" if construction failed and left no cache behind.
             InitParamCache();
             return std::string(g_pParamCache ? "cache" : "none");
         },
         DropCache,
         {},
         {"IStringProperty"}},
        {"ReleaseParamCache (~cParamCache)",
         [](Run&) { InitParamCache(); },
         [](Run&) {
             ReleaseParamCache();
             return std::string(g_pParamCache ? "cache" : "none");
         },
         DropCache,
         {{"ISimManager", "none"}}},
        {"cParamCache::Retrieve (own note, then ancestors)", CacheWorld,
         [](Run&) { return Text(g_pParamCache->Retrieve(40, "inherited")) + Text(g_pParamCache->Retrieve(40, "h")); },
         DropCache},
        {"cParamCache::RetrieveSingle", CacheWorld, [](Run&) { return Text(g_pParamCache->RetrieveSingle(40, "A")); },
         DropCache},
        {"cParamCache::Touch and Reset", CacheWorld,
         [](Run&) {
             // The first Retrieve gives Touch an entry to work on, and the second asks for object
             // 40 again after it. Reset is therefore tried on a cache that has been in use, and
             // the count tells how many objects it left.
             g_pParamCache->Retrieve(40, "a");
             g_pParamCache->Touch(40);
             g_pParamCache->Retrieve(40, "a");
             g_pParamCache->Reset();
             return std::to_string(g_pParamCache->CachedObjects());
         },
         DropCache},
        {"cParamCache::Parse", CacheWorld,
         [](Run&) {
             tParamMap map;
             // Packs the awkward forms into one note: blanks around an entry, a semicolon inside
             // quotes, a name without a value, a value without a name, an empty entry and a quote
             // that is not closed. The outcome is the number of entries the map ends up with.
             g_pParamCache->Parse(map, "a=1; b='x;y' ;c=!;Loud;=5;;d=\"q");
             return std::to_string(map.Size());
         },
         DropCache},
        {"cParamCache::PropertyListener (note rewritten)", CacheWorld,
         [](Run& run) {
             // Fills the cache with a=1 before the note changes. If the listener did not hear of
             // the rewrite, the last Retrieve would still give "1" from the cache instead of "2".
             g_pParamCache->Retrieve(40, "a");
             Note(run, 40, "a=2");
             return Text(g_pParamCache->Retrieve(40, "a"));
         },
         DropCache},
        {"cParamCache::SimListener (event kind 2)", CacheWorld,
         [](Run& run) {
             // There has to be something cached before the event is sent. Without this Retrieve
             // the count would be 0 whether or not the listener did its work.
             g_pParamCache->Retrieve(40, "a");
             run.host.Manager<sim::SimSimManager>()->DispatchEvent(2);
             return std::to_string(g_pParamCache->CachedObjects());
         },
         DropCache},
        {"strqsep", nullptr,
         [](Run&) {
             // An array, not a pointer to a literal, because the text is cut up in place. It holds
             // three entries, with semicolons inside single and double quotes and an escaped
             // double quote in the second, none of which may end an entry.
             char text[] = "a='x;y';b=\"q\\\"r;s\";c";
             char* cursor = text;
             std::string tokens;
             while (char* token = strqsep(&cursor, ";", "\"'")) tokens += "[" + std::string(token) + "]";
             return tokens;
         }},
    };
}

std::vector<Row> AccessorRows() {
    // The defaults passed to the getters differ from what the note holds, -1 against a=1 for
    // example, so falling back to the default is visible in the outcome. The "no cache" row uses
    // NoteWorld, which creates no cache, and so needs no cleanup either.
    std::vector<Row> rows = {
        {"ParamGetString", CacheWorld, [](Run&) { return Text(ParamGetString(40, "s", "dflt")); }, DropCache},
        {"ParamGetInt", CacheWorld, [](Run&) { return std::to_string(ParamGetInt(40, "a", -1)); }, DropCache},
        {"ParamGetInt, quest variable", CacheWorld, [](Run&) { return std::to_string(ParamGetInt(40, "q", -1)); },
         DropCache},
        {"ParamGetInt, no cache", NoteWorld, [](Run&) { return std::to_string(ParamGetInt(40, "a", -1)); }},
        {"ParamGetFloat", CacheWorld, [](Run&) { return Number(ParamGetFloat(40, "f", -1.0f)); }, DropCache},
        {"ParamGetObject", CacheWorld, [](Run&) { return std::to_string(ParamGetObject(40, "o", -1)); }, DropCache},
        {"ParamGetTime", CacheWorld, [](Run&) { return std::to_string(ParamGetTime(40, "t", -1)); }, DropCache},
        {"ParamGetTime, quest variable", CacheWorld, [](Run&) { return std::to_string(ParamGetTime(40, "tq", -1)); },
         DropCache},
        {"ParamExists", CacheWorld,
         [](Run&) { return std::to_string(ParamExists(40, "inherited")) + std::to_string(ParamExists(40, "h")); },
         DropCache},
        {"ParamExistsDirect", CacheWorld, [](Run&) { return std::to_string(ParamExistsDirect(40, "inherited")); },
         DropCache},
        {"strtotime", nullptr, [](Run&) { return std::to_string(strtotime("5s")) + std::to_string(strtotime("2m")); }},
        {"strtocolor", nullptr, [](Run&) { return std::to_string(strtocolor("#FF8000")); }},
        {"strsep", nullptr,
         [](Run&) {
             // The doubled separator checks that an empty token is kept: the standard strsep gives
             // "[a][][b]". It writes a terminator over each separator, so the text has to be a
             // writable array.
             char text[] = "a;;b";
             char* cursor = text;
             std::string tokens;
             while (char* token = strsep(&cursor, ";")) tokens += "[" + std::string(token) + "]";
             return tokens;
         }},
    };
    return rows;
}

// Outcome of a writer: its result and the note it left on the object.
std::string Written(Run& run, int result, int obj) { return std::to_string(result) + " " + NoteOf(run, obj); }

std::vector<Row> NoteRows() {
    // A writer whose allocation failed writes nothing and answers 1.
    const std::string unwritten = "1 note \"" + std::string(kNote40) + "\"";
    // The writer's result is passed to Written as an argument, so the writer has finished before
    // the note is read. Rows that return host text go through HostText, which gives the text back.
    // The texts in the last braces are the outcomes of a refused allocation: null for a text, 0
    // for a number, and an unchanged note for a writer.
    return {
        {"GetObjectParams", NoteWorld, [](Run&) { return HostText(GetObjectParams(40)); }, nullptr, {}, {}, {"null"}},
        {"SetObjectParams", NoteWorld, [](Run& run) { return Written(run, SetObjectParams(42, "k=1"), 42); }},
        {"GetObjectParamString",
         NoteWorld,
         [](Run&) { return HostText(GetObjectParamString(40, "s")); },
         nullptr,
         {},
         {},
         {"null"}},
        {"GetObjectParamInt",
         NoteWorld,
         [](Run&) { return std::to_string(GetObjectParamInt(40, "a")); },
         nullptr,
         {},
         {},
         {"0"}},
        {"GetObjectParamInt, quest variable",
         NoteWorld,
         [](Run&) { return std::to_string(GetObjectParamInt(40, "q")); },
         nullptr,
         {},
         {},
         {"0"}},
        {"GetObjectParamFloat",
         NoteWorld,
         [](Run&) { return Number(GetObjectParamFloat(40, "f")); },
         nullptr,
         {},
         {},
         {"0"}},
        {"GetObjectParamObject",
         NoteWorld,
         [](Run&) { return std::to_string(GetObjectParamObject(40, "o")); },
         nullptr,
         {},
         {},
         {"0"}},
        {"GetObjectParamTime",
         NoteWorld,
         [](Run&) { return std::to_string(GetObjectParamTime(40, "t")); },
         nullptr,
         {},
         {},
         {"0"}},
        {"SetObjectParamString",
         NoteWorld,
         [](Run& run) { return Written(run, SetObjectParamString(40, "s", "new;value"), 40); },
         nullptr,
         {},
         {},
         {unwritten}},
        {"SetObjectParamInt",
         NoteWorld,
         [](Run& run) { return Written(run, SetObjectParamInt(40, "a", 5), 40); },
         nullptr,
         {},
         {},
         {unwritten}},
        {"SetObjectParamInt, object without a note",
         NoteWorld,
         [](Run& run) { return Written(run, SetObjectParamInt(42, "a", 5), 42); },
         nullptr,
         {},
         {},
         {"1 no note"}},
        {"SetObjectParamFloat",
         NoteWorld,
         [](Run& run) { return Written(run, SetObjectParamFloat(40, "f", 2.5f), 40); },
         nullptr,
         {},
         {},
         {unwritten}},
        {"RemoveObjectParam",
         NoteWorld,
         [](Run& run) { return Written(run, RemoveObjectParam(40, "a"), 40); },
         nullptr,
         {},
         {},
         {"0 note \"" + std::string(kNote40) + "\""}},
        {"GetParamString",
         nullptr,
         [](Run&) { return HostText(GetParamString(kNote40, "S")); },
         nullptr,
         {},
         {},
         {"null"}},
        {"GetParamInt", nullptr, [](Run&) { return std::to_string(GetParamInt(kNote40, "a")); }},
        {"GetParamInt, quest variable", NoteWorld, [](Run&) { return std::to_string(GetParamInt(kNote40, "q")); }},
        {"GetParamFloat", nullptr, [](Run&) { return Number(GetParamFloat(kNote40, "f")); }},
        {"GetParamObject", NoteWorld, [](Run&) { return std::to_string(GetParamObject(kNote40, "o")); }},
        {"GetParamTime", nullptr, [](Run&) { return std::to_string(GetParamTime(kNote40, "t")); }},
        {"GetParamTime, quest variable", NoteWorld, [](Run&) { return std::to_string(GetParamTime(kNote40, "tq")); }},
        {"SetParamString",
         nullptr,
         [](Run&) {
             // SetParamString takes a writable text, which kNote40 is not, so it works on a copy.
             // The new note comes back as a separate host-allocated text, and HostText frees that
             // one while the copy frees itself.
             std::string scratch = kNote40;
             return HostText(SetParamString(&scratch[0], "s", "a 'quoted'; value"));
         },
         nullptr,
         {},
         {},
         {"null"}},
        {"SetParamInt",
         nullptr,
         [](Run&) {
             // The key is given as "A" although the note spells it "a", so the row also covers how
             // the writer matches names that differ in case.
             std::string scratch = kNote40;
             return HostText(SetParamInt(&scratch[0], "A", -5));
         },
         nullptr,
         {},
         {},
         {"null"}},
        {"SetParamFloat",
         nullptr,
         [](Run&) {
             std::string scratch = kNote40;
             return HostText(SetParamFloat(&scratch[0], "f", 1.234f));
         },
         nullptr,
         {},
         {},
         {"null"}},
    };
}

std::vector<Row> ObjectRows() {
    // Object 51 starts without the metaproperty and 52 already has it, so the adding rows work on
    // 51 and the removing rows on 52, and each has a real change to make. The metaproperty -50
    // carries a name because half of these rows look it up by name.
    auto world = [](Run& run) {
        Name(run, -50, "M-Test");
        Name(run, 51, "Lever");
        Name(run, 52, "Crate");
        run.host.world.Ensure(52).metaProperties = {-50};
    };
    return {
        {"AddSingleMetaProperty by name", world,
         [](Run&) { return std::to_string(AddSingleMetaProperty("M-Test", 51)); }},
        {"AddSingleMetaProperty by id", world, [](Run&) { return std::to_string(AddSingleMetaProperty(-50, 51)); }},
        {"RemoveSingleMetaProperty by name", world,
         [](Run&) { return std::to_string(RemoveSingleMetaProperty("M-Test", 52)); }},
        {"RemoveSingleMetaProperty by id", world,
         [](Run&) { return std::to_string(RemoveSingleMetaProperty(-50, 52)); }},
        {"StrToObject", world,
         [](Run&) { return std::to_string(StrToObject("Lever")) + " " + std::to_string(StrToObject("52x")); }},
        {"KRStrToObject", world,
         [](Run&) {
             // Covers two special spellings in one outcome, a name with a leading "^" and "[ME]".
             // 3 and 51 are passed as plain numbers here, while the next row takes the same pair
             // from a message record.
             return std::to_string(KRStrToObject("^Lever", 3, 51)) + " " + std::to_string(KRStrToObject("[ME]", 3, 51));
         }},
        {"KRStrToObject with a message", world,
         [](Run&) {
             sim::Message message("TurnOn", 3, 51);
             return std::to_string(KRStrToObject("Crate", message.Record()));
         }},
    };
}

std::vector<Row> LinkRows() {
    return {
        {"GetOneLinkInheritedSrc", LinkWorld,
         [](Run&) { return std::to_string(GetOneLinkInheritedSrc("Route", 10, 20, nullptr)); }},
        {"GetOneLinkDest", LinkWorld, [](Run&) { return std::to_string(GetOneLinkDest("Route", 10)); }},
        {"GetAnyLink", LinkWorld,
         [](Run&) {
             // Two Route links lead from 10 to 20 and either is a correct answer, so the outcome
             // tells whether a link was found and not which one.
             sLink record{};
             return std::to_string(GetAnyLink("Route", 10, 20, &record) != 0);
         }},
        {"GetAnyLinkInheritedSrc", LinkWorld,
         [](Run&) { return std::to_string(GetAnyLinkInheritedSrc("Route", 10, 20, nullptr) != 0); }},
        {"GetAnyLinkDest", LinkWorld, [](Run&) { return std::to_string(GetAnyLinkDest("Route", 10)); }},
        {"GetOneLinkByData", LinkWorld,
         [](Run&) { return std::to_string(GetOneLinkByData("Route", 10, 0, nullptr, "alpha", -1)); }},
        {"GetOneLinkByDataDest", LinkWorld,
         [](Run&) { return std::to_string(GetOneLinkByDataDest("Route", 10, "beta", -1)); }},
        {"GetOneLinkByDataInheritedSrc", LinkWorld,
         [](Run&) { return std::to_string(GetOneLinkByDataInheritedSrc("Route", 10, 20, nullptr, "alpha", -1)); }},
        {"GetAnyLinkByData", LinkWorld,
         [](Run&) { return std::to_string(GetAnyLinkByData("Route", 10, 20, nullptr, "ALPHA", -1)); }},
        {"GetAnyLinkByDataInheritedSrc", LinkWorld,
         [](Run&) { return std::to_string(GetAnyLinkByDataInheritedSrc("Route", 10, 20, nullptr, "alpha", -1)); }},
        {"IterateLinks", LinkWorld,
         [](Run&) { return std::to_string(IterateLinks("Route", 10, 0, CountingCallback, nullptr, nullptr)); }},
        {"IterateLinksByData", LinkWorld,
         [](Run&) {
             return std::to_string(IterateLinksByData("Route", 10, 0, "alpha", -1, CountingCallback, nullptr, nullptr));
         }},
        {"FixupPlayerLinks (with FixupPlayerLinksFunc)", LinkWorld,
         [](Run& run) {
             FixupPlayerLinks(10, 1);
             std::string moved;
             // Lists the destinations of all links from 10, whatever their flavor. Before the call
             // there are seven: five to 20, one to 21 and one to 500. The 500 is the one the
             // operation should replace, and the others show that it left the rest alone.
             for (const sim::WorldLink& link : run.host.world.links) {
                 if (link.source == 10) moved += std::to_string(link.dest) + ",";
             }
             return moved;
         }},
        {"GetSinglePossession", LinkWorld, [](Run&) { return std::to_string(GetSinglePossession(30, -5)); }},
        {"GetAnyWeightedLink",
         LinkWorld,
         [](Run&) {
             // The outcome is again reduced to found or not found, since the choice between the
             // links is weighted and the link id would depend on it.
             sLink record{};
             return std::to_string(GetAnyWeightedLink(10, 20, &record) != 0);
         },
         nullptr,
         {},
         {},
         {}},
    };
}

std::vector<Row> MessagingRows() {
    return {
        {"SimpleSend (text reply given back)",
         [](Run& run) {
             auto* manager = static_cast<sim::SimScriptMan*>(run.host.ScriptManager());
             // Prepares the answer the simulated script manager gives to the next send. A text
             // reply is the case that matters: the host allocates it, and SimpleSend has to give
             // it back although its caller does not see it.
             manager->nextReply.type = kMT_String;
             manager->nextReply.text = "reply";
         },
         [](Run& run) {
             // One integer, one text and one undefined parameter, so the send carries a value that
             // needs an allocation next to two that need none.
             SimpleSend(1, 2, "Hello", cMultiParm(5), cMultiParm("text"), g_mpUndef);
             return Events(run, "send");
         }},
        {"SimplePost", nullptr,
         [](Run& run) {
             SimplePost(1, 2, "Hello", cMultiParm(2.5f), g_mpUndef, g_mpUndef);
             return Events(run, "post");
         }},
        {"CDSend", LinkWorld,
         [](Run& run) { return std::to_string(CDSend("TurnOn", 10, g_mpUndef)) + Events(run, "broadcast"); }},
        {"MultiParmAssignInt",
         nullptr,
         [](Run&) {
             // Starts with a text so that the assignment has host memory to give back. The outcome
             // is "int 4" even when the allocation of "old" is refused, since the integer needs no
             // memory of its own.
             cMultiParm record("old");
             MultiParmAssignInt(&record, 4);
             return Record(record);
         },
         nullptr,
         {},
         {},
         {"int 4"}},
        {"MultiParmAssignFloat", nullptr,
         [](Run&) {
             // A plain zeroed record of type 0 that owns nothing, so this row has no allocation to
             // refuse and names no outcome for one.
             sMultiParm record{};
             MultiParmAssignFloat(&record, 1.5f);
             return Record(record);
         }},
        {"MultiParmAssignString",
         nullptr,
         [](Run&) {
             // Two texts are allocated here. If the one for "new" is refused, the record ends as
             // "type 0": it neither keeps "old" nor claims to be a text without having one.
             cMultiParm record("old");
             MultiParmAssignString(&record, "new");
             return Record(record);
         },
         nullptr,
         {},
         {},
         {"type 0"}},
        {"MultiParmAssignVector",
         nullptr,
         [](Run&) {
             // The record starts as an integer, so there is nothing to free. If the memory for the
             // vector is refused, the outcome is "int 0": the type is still int and the old 3 is
             // gone.
             cMultiParm record(3);
             const mxs_vector vector{1.0f, 2.0f, 3.0f};
             MultiParmAssignVector(&record, &vector);
             return Record(record);
         },
         nullptr,
         {},
         {},
         {"int 0"}},
        {"GetDistance and GetDistanceXY", nullptr,
         [](Run&) {
             // The full distance is the root of 9 + 16 + 144 = 169, which is 13, and without the z
             // axis it is the root of 25, which is 5. The outcome reads "13 5".
             const mxs_vector a{0, 0, 0}, b{3, 4, 12};
             return Number(GetDistance(&a, &b)) + " " + Number(GetDistanceXY(&a, &b));
         }},
    };
}

// The module's own helpers for scripts (KR..., in the headers of lib/).
void KRNoteWorld(Run& run) {
    CacheWorld(run);
    run.host.world.Ensure(43);
    // Written after CacheWorld has created the cache. The first three entries are literal values
    // for the bool and color readers, and qc refers to Kills, which NoteWorld has set to 7.
    Note(run, 43, "on=t;off=no;tint=#FF8000;qc=$Kills");
}

std::vector<Row> KRHelperRows() {
    return {
        {"KRParamGetBool", KRNoteWorld,
         [](Run&) {
             // The defaults for "on" and "off" are the opposite of what the note says. If both
             // readers fell back to their defaults, the outcome would read "011". The entry
             // "absent" is not in the note, so there the default is the right answer.
             return std::to_string(KRParamGetBool(43, "on", false)) + std::to_string(KRParamGetBool(43, "off", true)) +
                    std::to_string(KRParamGetBool(43, "absent", true));
         },
         DropCache},
        {"KRParamGetBool, quest variable", KRNoteWorld,
         [](Run&) { return std::to_string(KRParamGetBool(43, "qc", false)); }, DropCache},
        {"KRParamGetColor", KRNoteWorld, [](Run&) { return std::to_string(KRParamGetColor(43, "tint", 5)); },
         DropCache},
        {"KRParamGetColor, quest variable", KRNoteWorld,
         [](Run&) { return std::to_string(KRParamGetColor(43, "qc", 5)); }, DropCache},
        {"KRShowPrintf", nullptr,
         [](Run& run) {
             KRShowPrintf(1500, 0xFF8000, "Object %i says %s", 5, "hello");
             return Events(run, "screen");
         }},
        {"KRSendForReply (text reply)",
         [](Run& run) {
             auto* manager = static_cast<sim::SimScriptMan*>(run.host.ScriptManager());
             manager->nextReply.type = kMT_String;
             manager->nextReply.text = "reply";
         },
         [](Run& run) {
             // Takes the reply in a statement of its own, so the message has been sent before
             // Events collects the sends. The record returned is described before the temporary
             // ends and gives its text back.
             const std::string reply = Record(KRSendForReply(1, 2, "Hello", cMultiParm(5)));
             return reply + Events(run, "send");
         },
         nullptr,
         {},
         {},
         // The host could not hand over the reply's text: no reply.
         {"type 0[Hello]"}},
        {"KRQuestGet", [](Run& run) { run.host.world.quests["Kills"] = 7; },
         [](Run&) { return std::to_string(KRQuestGet("Kills", -1)) + std::to_string(KRQuestGet("None", -1)); }},
        {"KRQuestSet", nullptr,
         [](Run& run) {
             KRQuestSet("Kills", 8);
             // Reads the value from the world instead of through KRQuestGet, so a mistake shared
             // by the two helpers could not hide here.
             return std::to_string(run.host.world.quests.at("Kills"));
         }},
        {"KRLinkDests", LinkWorld,
         [](Run&) {
             std::string dests;
             // Four Route links start at 10, two of them to 20. Every destination is written out,
             // so a helper that merged equal destinations or stopped early would change the text.
             for (const sKRLinkDest& each : KRLinkDests("Route", 10)) dests += std::to_string(each.dest) + ",";
             return dests;
         }},
        {"KRForEachLinkDest", LinkWorld,
         [](Run&) { return std::to_string(KRForEachLinkDest("ControlDevice", 10, [](int, tLinkId) {})); }},
        {"KRLinkRemove", LinkWorld,
         [](Run& run) { return std::to_string(KRLinkRemove(1)) + " " + std::to_string(run.host.world.links.size()); }},
    };
}

std::vector<Row> RecordRows() {
    return {
        {"cMultiParm from text, vector and copies",
         nullptr,
         [](Run&) {
             const mxs_vector v{1, 2, 3};
             // These two wrappers and the two copies below make one allocation each. Refusing the
             // one for `text` also leaves `copy` undefined, as there is nothing to copy, while
             // refusing the one for `copy` leaves `text` intact. The same holds for the vector
             // pair, which gives the four outcomes listed at the end.
             cMultiParm text("abc"), vector(&v);
             // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copies are the case under test
             cMultiParm copy(text), vectorCopy(static_cast<const sMultiParm&>(vector));
             return Record(text) + "|" + Record(vector) + "|" + Record(copy) + "|" + Record(vectorCopy);
         },
         nullptr,
         {},
         {},
         // A copy the allocator refused leaves that wrapper undefined.
         // (a copy of an undefined wrapper is undefined too).
         {"type 0|vector 1|type 0|vector 1", "text \"abc\"|type 0|text \"abc\"|type 0",
          "text \"abc\"|vector 1|type 0|vector 1", "text \"abc\"|vector 1|text \"abc\"|type 0"}},
        {"cMultiParm assignment and Set",
         nullptr,
         [](Run&) {
             const mxs_vector v{1, 2, 3};
             cMultiParm a, b;
             // Each wrapper is given new values while it still holds an old one, so each step has
             // to release what it replaces: the text in a gives way to a vector, and b goes from
             // vector to vector to text to integer. Nothing refused, the outcome is "vector 1|int
             // 1". If the vector cannot be copied into a, a ends undefined and b is still 1.
             a = "abc";
             b = &v;
             b = v;
             a = static_cast<const sMultiParm&>(b);
             b = "xyz";
             b.Set(1);
             return Record(a) + "|" + Record(b);
         },
         nullptr,
         {},
         {},
         {"type 0|int 1"}},
        {"cMultiParm conversions",
         nullptr,
         [](Run&) {
             cMultiParm text("(1, 2, 3)"), number(2.5f);
             // The pointer refers to memory that belongs to `text`, so the wrapper has to stay
             // alive while it is read. It is null when the memory for the vector was refused,
             // which the next line checks before it reads y.
             const mxs_vector* vector = text;
             std::string outcome = vector ? Number(vector->y) : "null";
             outcome += std::string(" ") + static_cast<const char*>(number) + " " + std::to_string(int(text));
             return outcome;
         },
         nullptr,
         {},
         {},
         {"null 2.500000000000 0"}},
        {"cScrStr::Free",
         nullptr,
         [](Run& run) {
             cScrStr text(run.host.AllocText("abc"));
             // Described before Free, because afterwards the text can no longer be read. If the
             // host could not allocate the text, the holder reads as an empty text and not as
             // null, which is the outcome listed below.
             std::string outcome = Text(text);
             text.Free();
             cScrStr empty;
             // Freeing a holder that was not given a text has to be harmless as well. A wrong
             // release would not change the outcome text and would have to show in the host's
             // bookkeeping.
             empty.Free();
             return outcome;
         },
         nullptr,
         {},
         {},
         {"\"\""}},
        {"g_mpUndef", nullptr, [](Run&) { return Record(g_mpUndef); }},
    };
}

std::vector<Row> AllRows() {
    std::vector<Row> rows;
    // A new group of rows has to be added to this list, or neither sweep will run it. The entries
    // are functions, so each call to AllRows builds a fresh set of rows.
    for (auto group : {ModuleRows, TextRows, CacheRows, AccessorRows, NoteRows, ObjectRows, LinkRows, MessagingRows,
                       KRHelperRows, RecordRows}) {
        for (Row& row : group()) rows.push_back(std::move(row));
    }
    return rows;
}

// One failure per line, to be attached to the single expectation that ends each sweep.
std::string Failures(const sweep::Totals& totals) {
    std::string text;
    for (const std::string& failure : totals.failures) text += failure + "\n";
    return text;
}

TEST(FaultSweep, EveryOperationFailsAsDocumentedWithEachServiceMissing) {
    sweep::Totals totals;
    // Failures are gathered in `totals` and checked once after the loop, so one bad operation does
    // not keep the remaining rows from running.
    for (const Row& row : AllRows()) sweep::SweepMissing(row, totals);
    std::printf("fault sweep: %d operations, %d fault runs\n", totals.operations, totals.faultRuns);
    // RecordProperty puts the counts into the test's XML report, where a drop in the number of
    // operations can be noticed even though the test passes.
    RecordProperty("operations", totals.operations);
    RecordProperty("fault_runs", totals.faultRuns);
    EXPECT_TRUE(totals.failures.empty()) << Failures(totals);
}

TEST(FaultSweep, EveryHostAllocationCanFail) {
    sweep::Totals totals;
    // Uses the same rows as the sweep over missing services, but counts separately: the total here
    // is of the operations that allocate, not of all of them.
    for (const Row& row : AllRows()) sweep::SweepAllocations(row, totals);
    std::printf("allocation sweep: %d allocating operations, %d runs\n", totals.allocatingOperations, totals.allocRuns);
    RecordProperty("allocating_operations", totals.allocatingOperations);
    RecordProperty("allocation_runs", totals.allocRuns);
    EXPECT_TRUE(totals.failures.empty()) << Failures(totals);
}

// The rows that go through the module's export, alone: ctest runs these on
// the win32 build's Brackle.osm too (linux32), where the tests above would
// only repeat the library rows.
bool SweepsAnotherModule() { return std::getenv("BRACKLE_TEST_MODULE") != nullptr; }

TEST(FaultSweepThroughExport, EveryModuleOperationFailsAsDocumented) {
    if (!SweepsAnotherModule()) GTEST_SKIP() << "FaultSweep above runs these rows on the module built beside the tests";
    sweep::Totals totals;
    // Just these rows reach the module through the library that OpenModule loads. The other groups
    // call functions linked into the test program, so choosing another module would not change
    // what they test.
    for (const Row& row : ModuleRows()) sweep::SweepMissing(row, totals);
    std::printf("fault sweep through the export (%s): %d operations, %d fault runs\n", ModuleUnderTest().c_str(),
                totals.operations, totals.faultRuns);
    EXPECT_TRUE(totals.failures.empty()) << Failures(totals);
}

TEST(FaultSweepThroughExport, EveryHostAllocationCanFail) {
    if (!SweepsAnotherModule()) GTEST_SKIP() << "FaultSweep above runs these rows on the module built beside the tests";
    sweep::Totals totals;
    // The same restriction to the module's rows as in the test above, this time with allocations
    // refused instead of services missing.
    for (const Row& row : ModuleRows()) sweep::SweepAllocations(row, totals);
    std::printf("allocation sweep through the export: %d allocating operations, %d runs\n", totals.allocatingOperations,
                totals.allocRuns);
    EXPECT_TRUE(totals.failures.empty()) << Failures(totals);
}

}  // namespace

namespace {

// Found by the allocation sweep: when the host could not hand over an
// object's note (its get failed for want of memory), the writers took the
// object for one without a note and replaced the whole note by the one new
// entry. They now write nothing and answer 1.
TEST(FaultSweepFindings, WritersKeepANoteTheHostCouldNotHandOver) {
    using Writer = std::function<int()>;
    // Each writer is wrapped so that 1 stands for the correct refusal. RemoveObjectParam answers 0
    // when it removed nothing, so its 0 is turned into 1 and any other result into -1, which fails
    // the check.
    const std::pair<const char*, Writer> writers[] = {
        {"string", [] { return SetObjectParamString(40, "c", "x"); }},
        {"int", [] { return SetObjectParamInt(40, "c", 3); }},
        {"float", [] { return SetObjectParamFloat(40, "c", 3.0f); }},
        {"remove", [] { return RemoveObjectParam(40, "a") == 0 ? 1 : -1; }},
    };
    for (const auto& writer : writers) {
        // A new host for each writer, so that neither the changed note nor the allocation count or
        // ledger of one can influence the next.
        sim::SimHost host;
        // No module is loaded in this test, so the two globals that the library functions use to
        // reach the host are set by hand.
        g_pScriptManager = host.ScriptManager();
        g_pMalloc = host.Malloc();
        host.world.Ensure(40);
        host.Manager<sim::SimPropertyManager>()->DesignNote().Write(40, std::string("a=1;b=2"));
        // The set-up may have allocated as well. Starting the count again here makes allocation
        // number 1 the first one the writer causes.
        static_cast<sim::SimMalloc*>(host.Malloc())->ResetAllocCalls();
        host.faults.failAllocAt = 1;  // the host's copy of the note for get
        EXPECT_EQ(writer.second(), 1) << writer.first;
        // The result alone would not reveal a lost note. A writer that took the object for one
        // without a note would leave just its new entry here, c=3 for instance, in place of
        // "a=1;b=2".
        EXPECT_EQ(host.world.Find(40)->properties.at("DesignNote").text, "a=1;b=2") << writer.first;
        EXPECT_TRUE(host.ledger.Balanced()) << writer.first << host.ledger.Report();
        // The host is destroyed at the end of this pass, so the globals are cleared first and do
        // not keep pointing at it.
        g_pScriptManager = nullptr;
        g_pMalloc = nullptr;
    }
}

}  // namespace
