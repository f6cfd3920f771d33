// Reading and rewriting notes directly: text-level readers and builders as
// tables, object-level functions against the property service, and round
// trips through the cache.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "host/exceptions.h"
#include "host/malloc_iface.h"
#include "lib/notes/note_build.h"
#include "lib/notes/note_search.h"
#include "lib/notes/object_params.h"
#include "lib/notes/param_accessors.h"
#include "sim/core_objects.h"
#include "tests/support/note_world.h"

namespace {

// Object 42 is the target that the name "Lever" resolves to; objects 1 and 2 carry the notes.
// Helpers turn host-allocated results into values that can be compared.
class NoteEditTest : public NoteWorldTest {
protected:
    void SetUp() override {
        NoteWorldTest::SetUp();
        AddObject(42, "Lever");
        AddObject(1, "Thing");
        AddObject(2, "Bare");
    }
    // Takes a host-allocated result, frees it, and gives its text (or nullopt).
    std::optional<std::string> Take(char* hostText) {
        // Stays nullopt for a null result, which keeps an absent parameter apart from one with an
        // empty value.
        std::optional<std::string> text;
        // Copied before the block is freed on the next line.
        if (hostText != nullptr) text = std::string(hostText);
        host.Malloc()->Free(hostText);
        return text;
    }
    // Makes the next host allocation fail.
    void FailNextAlloc() {
        // The fault is set by call number, so this has to run directly before the call under test;
        // an allocation in between would use it up.
        auto* allocator = static_cast<sim::SimMalloc*>(host.Malloc());
        host.faults.failAllocAt = allocator->AllocCalls() + 1;
    }
};

// A value of nullopt means that the reader returns a null pointer, not an empty text.
struct StringCase {
    const char* note;
    const char* name;
    std::optional<std::string> value;
};

TEST_F(NoteEditTest, GetParamStringFindsTheFirstEntryOfTheName) {
    // Blanks before a name are skipped, but those between the name and "=" belong to it: "  a = 5"
    // has no parameter "a", only "a " with the value 5. Names match without regard to case, and a
    // ";" inside quotes does not end an entry.
    const StringCase cases[] = {
        {"a=!", "a", "!"},             // no hiding mark here
        {"a", "a", std::nullopt},      // no "=": absent
        {"a;a=5", "a", std::nullopt},  // the first entry of the name decides
        {"A=1;a=2", "a", "1"},
        {"a='x' ;b=2", "a", "x"},  // the last apostrophe ends the value
        {"a=  'q;r' ;b", "a", "q;r"},
        {"a=\"it's\"", "a", "it's"},
        {"a='unclosed", "a", "unclosed"},
        {"  a = 5", "a", std::nullopt},  // the name is "a "
        {"  a = 5", "a ", "5"},
        {"a=", "a", ""},
        {"x=1;y=2", "y", "2"},
        {"x=1", "z", std::nullopt},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(Take(GetParamString(each.note, each.name)), each.value) << each.note;
    }
    // Compared directly and not through Take, as a null result leaves nothing to free.
    EXPECT_EQ(GetParamString(nullptr, "a"), nullptr);
    EXPECT_EQ(GetParamString("a=1", nullptr), nullptr);
}

TEST_F(NoteEditTest, GetParamNumbersAndObjects) {
    EXPECT_EQ(GetParamInt("n='12' ", "n"), 12);  // the quote stays and strtol stops at it
    // The base follows the prefix, so 0x1F reads as 31.
    EXPECT_EQ(GetParamInt("n=0x1F", "n"), 31);
    EXPECT_EQ(GetParamInt("n=\"-4\"", "n"), -4);
    EXPECT_EQ(GetParamInt("n", "n"), 0);
    EXPECT_EQ(GetParamInt("m=3", "n"), 0);
    // Times come out in milliseconds: 5s is 5 * 1000, and 2m is 2 * 60 * 1000 = 120000.
    EXPECT_EQ(GetParamTime("t=5s", "t"), 5000);
    EXPECT_EQ(GetParamTime("t='2m'", "t"), 120000);
    EXPECT_FLOAT_EQ(GetParamFloat("f='1.5'", "f"), 1.5f);
    EXPECT_FLOAT_EQ(GetParamFloat("f=\"2", "f"), 2.0f);
    EXPECT_FLOAT_EQ(GetParamFloat("g=2", "f"), 0.0f);
    // An object may be given by name or by number, and both lead to 42; a missing parameter gives
    // 0.
    EXPECT_EQ(GetParamObject("t='Lever'", "t"), 42);
    EXPECT_EQ(GetParamObject("t=42", "t"), 42);
    EXPECT_EQ(GetParamObject("u=42", "t"), 0);

    // "$" alone never asks the quest service.
    host.faults.missing.insert("IQuestSrv");
    // Had the missing service been asked for, the call would throw no_interface instead of giving
    // 0.
    EXPECT_EQ(GetParamInt("n=$", "n"), 0);
    EXPECT_EQ(GetParamTime("n='$'", "n"), 0);
}

struct BuildCase {
    const char* note;
    const char* name;
    int value;
    const char* result;
};

TEST_F(NoteEditTest, SetParamIntMovesTheParameterToTheFront) {
    // The new entry goes first and the others follow in their old order, each closed with ";"
    // while empty ones vanish. "a=1;A=2;b=3" loses both the a and the A entry and becomes
    // "a=5;b=3;". In the last row the open quote runs to the end of the note, so the a=1 inside it
    // is text and not an entry to remove.
    const BuildCase cases[] = {
        {"b=2;a=1;c=3", "a", 5, "a=5;b=2;c=3;"},
        {"a=1;A=2;b=3", "a", 5, "a=5;b=3;"},
        {"", "a", -5, "a=-5;"},
        {";; ;b", "a", 1, "a=1;b;"},
        {"  b = 2 ;c='x;y'", "a", 1, "a=1;b = 2 ;c='x;y';"},
        {"b='open;a=1", "a", 1, "a=1;b='open;a=1;"},  // swallowed by the quote: kept
    };
    for (const auto& each : cases) {
        // The builder takes a writable char*, so it gets a copy and the literal in the table is
        // left alone.
        std::string scratch = each.note;
        EXPECT_EQ(Take(SetParamInt(scratch.data(), each.name, each.value)), each.result) << each.note;
    }
}

TEST_F(NoteEditTest, SetParamStringAndFloatFormats) {
    std::string note = "x = 1 ;y";
    // The old entry survives because its name is "x ", with the blank, and so does not match "x".
    EXPECT_EQ(Take(SetParamString(note.data(), "x", "v")), "x=\"v\";x = 1 ;y;");
    note = "f=1";
    EXPECT_EQ(Take(SetParamFloat(note.data(), "f", 1.234f)), "f=1.23;");
    note = "";
    EXPECT_EQ(Take(SetParamFloat(note.data(), "f", 2.0f)), "f=2.00;");
    note = "";
    // Huge values are measured, not guessed.
    const std::string big = Take(SetParamFloat(note.data(), "f", 3.0e38f)).value_or("");
    // That is 2 for "f=", 39 digits before the point, 3 for ".00" and 1 for ";", 45 characters in
    // all.
    EXPECT_EQ(big.size(), std::string("f=").size() + 39 + 3 + 1);

    note = "a=1";
    EXPECT_EQ(SetParamString(nullptr, "a", "v"), nullptr);
    EXPECT_EQ(SetParamString(note.data(), nullptr, "v"), nullptr);
    EXPECT_EQ(SetParamString(note.data(), "a", nullptr), nullptr);
    EXPECT_EQ(SetParamInt(nullptr, "a", 1), nullptr);
    EXPECT_EQ(SetParamFloat(note.data(), nullptr, 1.0f), nullptr);
    // Set last, after the null-argument calls, so that the failure falls on the build below.
    FailNextAlloc();
    EXPECT_EQ(SetParamInt(note.data(), "a", 1), nullptr);
}

TEST_F(NoteEditTest, SizesHoldWhateverTheInput) {
    // Long names and values, many tiny entries, every delimiter: the buffer
    // is computed, never guessed (ASan would catch an overrun).
    const std::string longName(5000, 'n');
    const std::string longValue(70000, 'v');
    std::string note;
    for (int i = 0; i < 2000; ++i) note += "k;";
    // The old entry has the same name as the new one, so it must be dropped and not counted in the
    // result.
    note += longName + "=" + longValue;
    std::string scratch = note;
    const auto result = Take(SetParamString(scratch.data(), longName.c_str(), longValue.c_str()));
    ASSERT_TRUE(result);
    // The 4 are "=", two quotes and ";", and the 2000 short entries take 2 characters each: 5000 +
    // 70000 + 4 + 4000 = 79004.
    EXPECT_EQ(result->size(), longName.size() + longValue.size() + 4 + std::size_t{2000} * 2);
}

TEST_F(NoteEditTest, ObjectLevelWritesAndRemoves) {
    EXPECT_EQ(SetObjectParamInt(2, "a", 5), kS_OK);
    // The first entry of an object without a note is written with no closing ";". The next write
    // rebuilds the note and closes both entries.
    EXPECT_EQ(NoteOf(2), "a=5");
    EXPECT_EQ(SetObjectParamInt(2, "b", 6), kS_OK);
    EXPECT_EQ(NoteOf(2), "b=6;a=5;");
    EXPECT_EQ(SetObjectParamFloat(2, "f", 2.0f), kS_OK);
    EXPECT_EQ(NoteOf(2), "f=2.00;b=6;a=5;");
    EXPECT_EQ(GetObjectParamInt(2, "a"), 5);
    EXPECT_FLOAT_EQ(GetObjectParamFloat(2, "f"), 2.0f);

    SetNote(1, "a=1; b=2");
    EXPECT_EQ(RemoveObjectParam(1, "c"), 0);
    // Removing a name that is not there still rewrites the note: the blank after the first ";" is
    // gone and the last entry is now closed.
    EXPECT_EQ(NoteOf(1), "a=1;b=2;");
    EXPECT_EQ(RemoveObjectParam(1, "A"), 0);
    EXPECT_EQ(NoteOf(1), "b=2;");
    EXPECT_EQ(RemoveObjectParam(1, "b"), 0);
    // Removing the last entry leaves an empty note, whereas an object that had none is left
    // without one further down.
    EXPECT_EQ(NoteOf(1), "");
    SetNote(1, std::nullopt);
    EXPECT_EQ(RemoveObjectParam(1, "b"), 0);
    EXPECT_EQ(NoteOf(1), std::nullopt);

    // Objects without a note.
    EXPECT_EQ(Take(GetObjectParams(1)), std::nullopt);
    EXPECT_EQ(Take(GetObjectParamString(1, "a")), std::nullopt);
    EXPECT_EQ(GetObjectParamInt(1, "a"), 0);
    EXPECT_FLOAT_EQ(GetObjectParamFloat(1, "a"), 0.0f);
    EXPECT_EQ(GetObjectParamObject(1, "a"), 0);
    EXPECT_EQ(GetObjectParamTime(1, "a"), 0);

    // The host's result of the write passes through: no object 999.
    EXPECT_EQ(SetObjectParams(999, "a=1"), kE_FAIL);
}

TEST_F(NoteEditTest, ObjectLevelReadsAnInheritedNoteAndWritesItOntoTheObject) {
    AddObject(10, "Arch");
    // Makes object 10 the archetype of object 1, which has no note of its own yet.
    host.world.Find(1)->archetype = 10;
    SetNote(10, "a=1");
    EXPECT_EQ(GetObjectParamInt(1, "a"), 1);
    EXPECT_EQ(SetObjectParamInt(1, "b", 2), kS_OK);
    // The write starts from the inherited text, so a=1 is copied onto the object. From then on the
    // object has its own note, and the archetype's stays as it was.
    EXPECT_EQ(NoteOf(1), "b=2;a=1;");
    EXPECT_EQ(NoteOf(10), "a=1");
}

TEST_F(NoteEditTest, NullArgumentsAndFailedAllocationsWriteNothing) {
    // Empties the record of obtained services, so the check after the calls shows that null
    // arguments are turned away before any service is asked for.
    host.ClearObtained();
    // The setters report a null argument with 1, while RemoveObjectParam returns 0 for it.
    EXPECT_EQ(SetObjectParamString(1, nullptr, "v"), 1);
    EXPECT_EQ(SetObjectParamString(1, "a", nullptr), 1);
    EXPECT_EQ(SetObjectParamInt(1, nullptr, 1), 1);
    EXPECT_EQ(SetObjectParamFloat(1, nullptr, 1.0f), 1);
    EXPECT_EQ(RemoveObjectParam(1, nullptr), 0);
    EXPECT_TRUE(host.Obtained().empty());

    FailNextAlloc();  // the single entry of an object without a note
    EXPECT_EQ(SetObjectParamInt(1, "a", 1), 1);
    EXPECT_EQ(NoteOf(1), std::nullopt);

    SetNote(1, "a=1");
    host.faults.failAllocAt = 0;
    // Read after SetNote, so that whatever the setup allocated is already in the count.
    auto* allocator = static_cast<sim::SimMalloc*>(host.Malloc());
    host.faults.failAllocAt = allocator->AllocCalls() + 2;  // the note is read, the new one fails
    EXPECT_EQ(SetObjectParamInt(1, "b", 1), 1);
    // The old note is still whole, so the new text is built before anything is written.
    EXPECT_EQ(NoteOf(1), "a=1");
}

TEST_F(NoteEditTest, StringValuesRoundTripThroughTheNoteAndTheCache) {
    // Lets the cached reader be compared with the direct one after each write.
    InitParamCache();
    // The two neighbours show whether a value such as "semi;colon" spills out of its quotes and
    // damages the entries after it.
    SetNote(1, "first=1;last=2");
    const char* values[] = {"plain", "semi;colon", "it's", "  lead", "trail  ", "!bang", "", "a=b", "'q'"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(SetObjectParamString(1, "v", value), kS_OK);
        EXPECT_EQ(Take(GetObjectParamString(1, "v")), value);
        // The cached reader must see the value just written, not the one from the previous pass.
        // Its result goes back to no allocator here, unlike the text handed to Take.
        EXPECT_STREQ(ParamGetString(1, "v", nullptr), value);
        EXPECT_STREQ(ParamGetString(1, "first", nullptr), "1");
        EXPECT_STREQ(ParamGetString(1, "last", nullptr), "2");
    }
    // A double quote inside does not survive, and a trailing backslash keeps
    // the stretch open: the rest of the note becomes part of the value.
    EXPECT_EQ(SetObjectParamString(1, "v", "say \"hi"), kS_OK);
    EXPECT_STRNE(ParamGetString(1, "v", nullptr), "say \"hi");
    EXPECT_EQ(ParamGetString(1, "first", nullptr), nullptr);
    // Starts from a clean note again, as the stray quote has disturbed the entries behind it.
    SetNote(1, "first=1;last=2");
    EXPECT_EQ(SetObjectParamString(1, "v", "dir\\"), kS_OK);
    EXPECT_EQ(NoteOf(1), "v=\"dir\\\";first=1;last=2;");
    EXPECT_STREQ(ParamGetString(1, "v", nullptr), "dir\\\";first=1;last=2;");
    EXPECT_EQ(ParamGetString(1, "first", nullptr), nullptr);
}

TEST_F(NoteEditTest, EveryObjectLevelFunctionWithoutPropertyService) {
    SetNote(1, "a=1");
    host.faults.missing.insert("IPropertySrv");
    // Covers readers and writers alike: both need the property service, the setters already for
    // reading the old note.
    const std::function<void()> calls[] = {
        [] { GetObjectParams(1); },           [] { SetObjectParams(1, "a=1"); },
        [] { GetObjectParamString(1, "a"); }, [] { GetObjectParamInt(1, "a"); },
        [] { GetObjectParamFloat(1, "a"); },  [] { GetObjectParamObject(1, "a"); },
        [] { GetObjectParamTime(1, "a"); },   [] { SetObjectParamString(1, "a", "v"); },
        [] { SetObjectParamInt(1, "a", 1); }, [] { SetObjectParamFloat(1, "a", 1.0f); },
        [] { RemoveObjectParam(1, "a"); },
    };
    for (const auto& call : calls) {
        // Caught by hand and not with EXPECT_THROW, so that the message naming the service can be
        // checked.
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const no_interface& failure) {
            EXPECT_STREQ(failure.what(), "interface not available (IPropertySrv)");
        }
        // Checked after each call, so a block leaked on the way out of the exception is pinned to
        // the function that lost it.
        ExpectBalanced();
    }
    EXPECT_EQ(NoteOf(1), "a=1");
}

TEST_F(NoteEditTest, DollarValuesReadQuestVariablesWithoutDefaults) {
    host.world.quests["V"] = 12;
    EXPECT_EQ(GetParamInt("n=$V", "n"), 12);
    EXPECT_EQ(GetParamInt("n='$V'", "n"), 12);
    EXPECT_EQ(GetParamInt("n=$W", "n"), 0);  // undefined: 0 at this level
    // The quest value is taken as it stands: 12 and not 12000, as no unit is applied to it.
    EXPECT_EQ(GetParamTime("t=$V", "t"), 12);
    SetNote(1, "n=$V");
    EXPECT_EQ(GetObjectParamInt(1, "n"), 12);
    EXPECT_EQ(GetObjectParamTime(1, "n"), 12);

    host.faults.missing.insert("IQuestSrv");
    try {
        // A value with a variable name does need the quest service, in contrast to the lone "$",
        // so its absence reaches the caller as an exception.
        GetObjectParamInt(1, "n");
        ADD_FAILURE() << "no exception";
    } catch (const no_interface& failure) {
        EXPECT_STREQ(failure.what(), "interface not available (IQuestSrv)");
    }
    EXPECT_THROW(GetParamTime("t=$V", "t"), no_interface);
}

TEST_F(NoteEditTest, ANoteThatIsNoTextReadsAsNoNote) {
    sim::PropertyValue number;
    number.type = kMT_Vector;  // a payload the reader must give back
    // Puts a vector where the note's text belongs, so the reader has to look at the type before it
    // treats the payload as characters.
    host.world.Find(1)->properties["DesignNote"] = number;
    EXPECT_EQ(Take(GetObjectParams(1)), std::nullopt);
    EXPECT_EQ(GetObjectParamInt(1, "a"), 0);
}

TEST_F(NoteEditTest, ObjectReaderWithoutObjectService) {
    SetNote(1, "t=Lever");
    host.faults.missing.insert("IObjectSrv");
    // Resolving the name "Lever" needs the object service, so the exception comes through.
    EXPECT_THROW(GetObjectParamObject(1, "t"), no_interface);
    // An absent parameter gives 0 before there is a name to resolve, so the missing service does
    // not matter.
    EXPECT_EQ(GetObjectParamObject(1, "absent"), 0);
}

}  // namespace
