// Object names, numbers and metaproperties through the object service.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/exceptions.h"
#include "lib/objects/metaproperties.h"
#include "lib/objects/object_names.h"
#include "tests/support/note_world.h"

namespace {

class ObjectNamesTest : public NoteWorldTest {
protected:
    void SetUp() override {
        NoteWorldTest::SetUp();
        AddObject(42, "Lever");
        AddObject(7, "42abc");  // a name that starts with digits
        AddObject(-7, "Archetype");
        AddObject(100, "LeverArch");
        AddObject(5, "Door", 100);
        AddObject(300, "Meta");
    }
};

struct NameCase {
    const char* text;
    int id;
};

TEST_F(ObjectNamesTest, StrToObjectNamesFirstThenExistingNumbers) {
    const NameCase cases[] = {
        {"Lever", 42}, {"lever", 42}, {"42abc", 7},  // the name lookup comes first
        {"42", 42},    {"42xyz", 42}, {"  42", 42}, {"-7", -7}, {"43", 0}, {"abc", 0}, {"0", 0}, {"99999999999", 0},
    };
    for (const auto& each : cases) EXPECT_EQ(StrToObject(each.text), each.id) << each.text;
}

// The host's objects have no order of their own: a name that several
// objects share still answers the lowest id, however many objects there
// are and in whatever order they were made.
TEST_F(ObjectNamesTest, ASharedNameAnswersTheLowestId) {
    for (int id = 2000; id >= 1000; --id) AddObject(id, id % 2 == 0 ? "Twin" : "Other");
    AddObject(-3, "TWIN");
    AddObject(-2, "twin");
    EXPECT_EQ(StrToObject("Twin"), -3);
    EXPECT_EQ(StrToObject("other"), 1001);
}

TEST_F(ObjectNamesTest, NullOrEmptyTextAsksNothing) {
    host.faults.missing.insert("IObjectSrv");
    host.ClearObtained();
    EXPECT_EQ(StrToObject(nullptr), 0);
    EXPECT_EQ(StrToObject(""), 0);
    EXPECT_EQ(KRStrToObject(nullptr, 1, 2), 0);
    EXPECT_EQ(KRStrToObject("", 1, 2), 0);
    EXPECT_EQ(KRStrToObject("[ME]", 1, 2), 2);
    EXPECT_EQ(KRStrToObject("[Me]", 1, 2), 2);
    EXPECT_EQ(KRStrToObject("[Source]", 1, 2), 1);
    EXPECT_TRUE(host.Obtained().empty());
}

TEST_F(ObjectNamesTest, KRStrToObjectForms) {
    const NameCase cases[] = {
        {"me", 0},                             // no brackets: a name lookup
        {"Lever", 42},   {"^LeverArch", 100},  // relative to the own object (5 descends from 100)
        {"^Nothing", 0},                       // unresolved caret text reads as the number 0
        {"42", 42},
    };
    for (const auto& each : cases) EXPECT_EQ(KRStrToObject(each.text, 1, 5), each.id) << each.text;
    KRStrToObject("^Lever", 1, 5);
    EXPECT_EQ(Objects().lastRelativeRef, 5);
    EXPECT_EQ(Objects().lastRelativeName, "Lever");

    sScrMsg msg{};
    msg.sender = 11;
    msg.recipient = 12;
    EXPECT_EQ(KRStrToObject("[me]", &msg), 12);
    EXPECT_EQ(KRStrToObject("[source]", &msg), 11);
}

TEST_F(ObjectNamesTest, MetapropertyAddedAndRemovedOnlyWhenThatChangesSomething) {
    EXPECT_EQ(AddSingleMetaProperty("Meta", 5), 0);  // the host's S_OK
    EXPECT_EQ(host.world.Find(5)->metaProperties, std::vector<int>{300});
    EXPECT_EQ(AddSingleMetaProperty(300, 5), 0);  // already there: 0 without calling add
    EXPECT_EQ(Objects().addCalls, 1);

    EXPECT_EQ(RemoveSingleMetaProperty("meta", 5), 0);
    EXPECT_TRUE(host.world.Find(5)->metaProperties.empty());
    EXPECT_EQ(RemoveSingleMetaProperty(300, 5), 0);  // not there: not called
    EXPECT_EQ(Objects().removeCalls, 1);

    // A name of no object: nothing else asked.
    EXPECT_EQ(AddSingleMetaProperty("NoSuchMeta", 5), 0);
    EXPECT_EQ(RemoveSingleMetaProperty("NoSuchMeta", 5), 0);
    EXPECT_EQ(Objects().addCalls, 1);
    EXPECT_EQ(Objects().removeCalls, 1);

    // The host's own result passes through (an add that would loop fails).
    host.world.Find(300)->archetype = 5;
    EXPECT_EQ(AddSingleMetaProperty(300, 5), kE_FAIL);
}

TEST_F(ObjectNamesTest, MissingObjectServiceRaisesAndHoldsNothing) {
    host.faults.missing.insert("IObjectSrv");
    const std::function<void()> calls[] = {
        [] { StrToObject("Lever"); },
        [] { KRStrToObject("Lever", 1, 2); },
        [] { KRStrToObject("^Lever", 1, 2); },
        [] { AddSingleMetaProperty("Meta", 5); },
        [] { AddSingleMetaProperty(300, 5); },
        [] { RemoveSingleMetaProperty("Meta", 5); },
        [] { RemoveSingleMetaProperty(300, 5); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const no_interface& failure) {
            EXPECT_STREQ(failure.what(), "interface not available (IObjectSrv)");
        }
        ExpectBalanced();
    }
}

}  // namespace
