// Showing an object's book: the book view with its art, or the first page
// as screen text with a computed or given time.
#include <algorithm>
#include <string>
#include <vector>

#include "host/exceptions.h"
#include "lib/text/book.h"
#include "sim/services/data_srv.h"
#include "tests/support/library_fixture.h"

namespace {

// Drives ShowBook and KRShowBookPage against a simulated world and checks what reaches the host's
// timeline. Each test first puts "Book" text on an object and, where needed, pages in the world's
// string tables, then calls the function and compares its result code with the recorded "screen"
// or "book" events. The host also records which services were obtained, so some tests can prove
// that a path never asked for one. Timeline and service records accumulate within a test, so loops
// that count events or check services clear them first.
constexpr int kReader = 5;
// Twelve words, for which the tests expect a computed time of 6000 ms, or 500 ms a word. Changing
// the word count would upset those expectations.
const char kTwelveWords[] = "alpha bravo charl delta echos foxtr golfs hotel india julia kilos limas";

class BookTest : public LibraryTest {
protected:
    // Creates the object if the world lacks it, and overwrites an earlier value, so a test can
    // change a property midway.
    void SetText(int object, const char* property, const std::string& text) {
        sim::PropertyValue value;
        value.type = kMT_String;
        value.text = text;
        host.world.Ensure(object).properties[property] = value;
    }
    // Sets only page_0 and leaves the table's other pages alone.
    void SetPage(const std::string& book, const std::string& page) {
        host.world.stringTables["books/" + book]["page_0"] = page;
    }
    // A screen text as shown: text, colour, time.
    struct ScreenShown {
        std::string text;
        uint32_t colour;
        int timeMs;
        // Needed by EXPECT_EQ on whole vectors, which compares them element by element.
        bool operator==(const ScreenShown& other) const {
            return text == other.text && colour == other.colour && timeMs == other.timeMs;
        }
    };
    std::vector<ScreenShown> Shown() const {
        std::vector<ScreenShown> shown;
        for (const sim::TimelineEvent& event : host.timeline.OfKind("screen")) {
            shown.push_back(ScreenShown{event.text, event.colour, event.timeMs});
        }
        return shown;
    }
    bool Obtained(const std::string& name) const {
        const auto& names = host.Obtained();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

TEST_F(BookTest, FirstPageIsShownForItsComputedOrGivenTime) {
    SetText(kReader, "Book", "Letter");
    SetPage("Letter", kTwelveWords);
    struct Case {
        bool art;
        int timeMs;
        int shownMs;
    };
    // A time of 0 asks for the computed one, while 1234 is used as given. The third case asks for
    // art on an object that has none and must still end in a screen text.
    const Case cases[] = {{false, 0, 6000}, {false, 1234, 1234}, {true, 0, 6000}};  // no "BookArt": as without art
    for (const Case& c : cases) {
        host.timeline.Clear();
        EXPECT_EQ(ShowBook(kReader, c.art, c.timeMs), 0);
        const auto screens = host.timeline.OfKind("screen");
        // ASSERT rather than EXPECT, because the lines below index the first element.
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_EQ(screens[0].text, kTwelveWords);
        EXPECT_EQ(screens[0].timeMs, c.shownMs);
        EXPECT_EQ(screens[0].colour, 0u);
        EXPECT_TRUE(host.timeline.OfKind("book").empty());
        ExpectBalanced();
    }
    // The last look-up belongs to the third case, so the fallback from missing art is seen to read
    // the same page.
    const auto& lookup = host.Service<sim::SimDataSrv>()->lookups.back();
    EXPECT_EQ(lookup.table, "..\\books\\Letter");
    EXPECT_EQ(lookup.key, "page_0");
    EXPECT_EQ(lookup.defaultText, "");
    EXPECT_EQ(lookup.folder, "strings");
}

TEST_F(BookTest, ArtOpensTheBookViewWithoutTheDataService) {
    SetText(kReader, "Book", "Letter");
    SetText(kReader, "BookArt", "parchment");
    SetPage("Letter", kTwelveWords);
    EXPECT_EQ(ShowBook(kReader, true, 0), 0);
    const auto books = host.timeline.OfKind("book");
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0].text, "Letter");
    EXPECT_EQ(books[0].args, (std::vector<std::string>{"parchment"}));
    EXPECT_TRUE(host.timeline.OfKind("screen").empty());
    EXPECT_FALSE(Obtained("IDataSrv"));
}

TEST_F(BookTest, NoBookOrAnEmptyOneShowsNothing) {
    host.world.Ensure(kReader);
    EXPECT_EQ(ShowBook(kReader, false, 0), 1);
    SetText(kReader, "Book", "");
    EXPECT_EQ(ShowBook(kReader, true, 0), 1);
    // Checked after both calls with no clearing between, so neither the absent property nor the
    // empty one may have obtained a service.
    EXPECT_FALSE(Obtained("IDarkUISrv"));
    EXPECT_FALSE(Obtained("IDataSrv"));
    EXPECT_TRUE(host.timeline.Events().empty());
}

TEST_F(BookTest, MissingPageShowsNothingButCountsAsShown) {
    // No string table is made for "Blank", yet the result is 0, unlike the 1 for an object without
    // a book.
    SetText(kReader, "Book", "Blank");
    EXPECT_EQ(ShowBook(kReader, false, 0), 0);
    EXPECT_TRUE(host.timeline.OfKind("screen").empty());
}

// Any page, in the caller's colour and for its time (0: the page's own);
// past the last page, 2 and nothing asked of the dark-UI service.
TEST_F(BookTest, PageNIsShownInItsColourForItsTime) {
    SetText(kReader, "Book", "Letter");
    host.world.stringTables["books/Letter"] = {{"page_0", "Dear Garrett"}, {"page_1", kTwelveWords}};
    struct Case {
        int page;
        uint32_t colour;
        int timeMs;
        int result;
        std::vector<ScreenShown> shown;
    };
    const Case cases[] = {
        {1, 0x00FF00, 0, 0, {{kTwelveWords, 0x00FF00, 6000}}},
        {0, 0x0000FF, 1234, 0, {{"Dear Garrett", 0x0000FF, 1234}}},
        {2, 0xFFFFFF, 0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        host.timeline.Clear();
        // Without this, the page 2 case would still find IDarkUISrv recorded by the earlier cases.
        host.ClearObtained();
        EXPECT_EQ(KRShowBookPage(kReader, c.page, c.colour, c.timeMs), c.result);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Obtained("IDarkUISrv"), c.result == 0);
        ExpectBalanced();
    }
    SetText(kReader, "Book", "");
    EXPECT_EQ(KRShowBookPage(kReader, 0, 0, 0), 1);
    // Object 6 was never created in the world, and gives the same result as an empty book.
    EXPECT_EQ(KRShowBookPage(kReader + 1, 0, 0, 0), 1);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(BookTest, KRShowBookPageNamesAMissingServiceAndHoldsNothing) {
    SetText(kReader, "Book", "Letter");
    SetPage("Letter", kTwelveWords);
    for (const char* missing : {"IPropertySrv", "IDarkUISrv", "IDataSrv"}) {
        // Assignment replaces the previous set, so exactly one service is missing in each pass.
        host.faults.missing = {missing};
        try {
            KRShowBookPage(kReader, 0, 0, 0);
            ADD_FAILURE() << "no exception without " << missing;
        } catch (const no_interface& error) {
            EXPECT_STREQ(error.name(), missing);
        }
        EXPECT_TRUE(Shown().empty());
        ExpectBalanced();
    }
}

TEST_F(BookTest, MissingServicesAreReportedAndNothingIsHeld) {
    SetText(kReader, "Book", "Letter");
    SetPage("Letter", kTwelveWords);
    for (const char* missing : {"IPropertySrv", "IDarkUISrv", "IDataSrv"}) {
        host.faults.missing = {missing};
        try {
            // Art is false here, so the call takes the screen-text path, which needs all three
            // services; the art path would not obtain IDataSrv.
            ShowBook(kReader, false, 0);
            ADD_FAILURE() << "no exception without " << missing;
        } catch (const no_interface& error) {
            EXPECT_STREQ(error.name(), missing);
        }
        EXPECT_TRUE(host.timeline.OfKind("screen").empty());
        ExpectBalanced();
    }
}

}  // namespace
