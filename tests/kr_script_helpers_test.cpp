// The helpers for what script programmers wrote by hand (lib/kr_*.h): a
// list parameter, "is this object among my links of a flavor", a screen
// text in a colour for the usual time, and a reply read by its kind. Each
// test ends with the ledger balanced (the library fixture checks it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/exceptions.h"
#include "lib/links/kr_links.h"
#include "lib/messages/messaging.h"
#include "lib/notes/kr_param_readers.h"
#include "lib/text/text_output.h"
#include "sim/core_objects.h"
#include "tests/support/link_world_fixture.h"
#include "tests/support/note_world.h"

namespace {

class KRParamListTest : public NoteWorldTest {
protected:
    void SetUp() override {
        NoteWorldTest::SetUp();
        AddObject(10, "Arch");
        AddObject(1, "Thing", 10);
        AddObject(5, "Red");
        AddObject(6, "Blue");
        SetNote(10, "inherited=a, b");
        InitParamCache();
    }
    std::vector<std::string> Items(const char* name) {
        std::vector<std::string> texts;
        for (const sKRListItem& item : KRParamGetList(1, name)) texts.push_back(item.text);
        return texts;
    }
};

TEST_F(KRParamListTest, CommaSeparatedItemsTrimmedOfTheEnginesWhiteSpace) {
    struct Case {
        const char* note;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"code=Red, Blue, Red", {"Red", "Blue", "Red"}},
        {"code=one", {"one"}},
        {"code= \t spaced out \v,\fnext\r", {"spaced out", "next"}},
        {"code=,x,", {"", "x", ""}},  // empty pieces keep their places
        {"code= , ", {"", ""}},
        {"code=a b,c", {"a b", "c"}},       // white space inside an item stays
        {"code=\xA0x\xA0", {"\xA0x\xA0"}},  // no byte of 0x80 or above is white space
        {"code=", {}},
        {"code", {}},
        {"other=1", {}},
    };
    for (const Case& c : cases) {
        SetNote(1, c.note);
        EXPECT_EQ(Items("code"), c.items) << c.note;
    }
    EXPECT_EQ(Items("inherited"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(KRParamGetList(1, nullptr).empty());
}

TEST_F(KRParamListTest, ItemsReadAsIntegersAndObjects) {
    SetNote(1, "n=3, 0x10, -2, x, 99999999999;who=Red, [me], blue, 6, Nobody");
    std::vector<int> numbers;
    for (const sKRListItem& item : KRParamGetList(1, "n")) numbers.push_back(item.AsInt());
    EXPECT_EQ(numbers, (std::vector<int>{3, 16, -2, 0, 2147483647}));
    std::vector<int> objects;
    for (const sKRListItem& item : KRParamGetList(1, "who")) objects.push_back(item.AsObject(0, 1));
    EXPECT_EQ(objects, (std::vector<int>{5, 1, 6, 6, 0}));
}

class KRScriptHelpersTest : public LibraryTest {};

TEST_F(KRScriptHelpersTest, ShowTextTakesTheUsualTimeAndTheColourAndIsNotFormatted) {
    const std::string many = "Every single word here counts once toward twelve whole words being shown";
    KRShowText("100% sure", 0x00FF00);
    KRShowText(many.c_str(), 0x0000FF);
    const std::string long_text(1500, 'x');
    KRShowText(long_text.c_str(), 0);
    const auto screen = host.timeline.OfKind("screen");
    ASSERT_EQ(screen.size(), 3u);
    EXPECT_EQ(screen[0].text, "100% sure");
    EXPECT_EQ(screen[0].colour, 0x00FF00u);
    EXPECT_EQ(screen[0].timeMs, CalcTextTime("100% sure", kTextTimePerWord));
    EXPECT_EQ(screen[0].timeMs, 5000);  // the ten-word minimum
    EXPECT_EQ(screen[1].timeMs, CalcTextTime(many.c_str(), kTextTimePerWord));
    EXPECT_EQ(screen[1].timeMs, 6000);     // twelve words of four letters or more
    EXPECT_EQ(screen[2].text, long_text);  // shown whole, unlike a formatted text
    host.faults.missing.insert("IDarkUISrv");
    EXPECT_THROW(KRShowText("gone", 0), no_interface);
}

TEST_F(KRScriptHelpersTest, AReplyIsReadOnlyAsItsOwnKind) {
    const mxs_vector where{1.0f, 2.0f, 3.0f};
    cMultiParm asBool;
    asBool.Set(true);
    struct Case {
        const char* what;
        cMultiParm reply;
        const char* kind;  // the one reader that answers
    };
    const Case cases[] = {
        {"integer", cMultiParm(7), "int"},    {"float", cMultiParm(2.5f), "float"},
        {"text", cMultiParm("open"), "text"}, {"vector", cMultiParm(where), "vector"},
        {"boolean", asBool, "bool"},          {"none", cMultiParm(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string kind = c.kind;
        EXPECT_EQ(KRReplyInt(c.reply).has_value(), kind == "int");
        EXPECT_EQ(KRReplyFloat(c.reply).has_value(), kind == "float");
        EXPECT_EQ(KRReplyText(c.reply) != nullptr, kind == "text");
        EXPECT_EQ(KRReplyVector(c.reply).has_value(), kind == "vector");
        EXPECT_EQ(KRReplyBool(c.reply).has_value(), kind == "bool");
    }
    EXPECT_EQ(KRReplyInt(cases[0].reply), 7);
    EXPECT_EQ(KRReplyFloat(cases[1].reply), 2.5f);
    EXPECT_STREQ(KRReplyText(cases[2].reply), "open");
    EXPECT_EQ(KRReplyVector(cases[3].reply)->z, 3.0f);
    EXPECT_EQ(KRReplyBool(cases[4].reply), true);
}

class KRIsLinkedToTest : public LinkWorldTest {};

TEST_F(KRIsLinkedToTest, AnObjectIsAmongTheLinksOfItsFlavorOnly) {
    struct Case {
        const char* flavor;
        int source;
        int object;
        bool linked;
    };
    const Case cases[] = {
        {"Route", 10, 22, true},  {"Route", 10, 20, true},  {"route", 10, 21, true},
        {"Other", 10, 21, false}, {"Route", 10, 30, false}, {"Route", 20, 10, false},  // links go one way
        {"Route", 10, 0, false},  {"Other", 10, 20, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KRIsLinkedTo(c.flavor, c.source, c.object), c.linked)
            << c.flavor << " " << c.source << " -> " << c.object;
    }
    host.faults.missing = {"ILinkSrv"};
    EXPECT_THROW(KRIsLinkedTo("Route", 10, 20), no_interface);
    EXPECT_FALSE(KRIsLinkedTo("Route", 10, 0));  // the host is not asked about object 0
}

}  // namespace
