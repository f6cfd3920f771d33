// Weighted "ScriptParams" links: weights read from data texts, the choice
// made from running sums matching the list of repeated ids exactly, and the
// rule for weights whose sum passes the 32-bit bound of the random draw.
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/links/link_weight.h"
#include "lib/links/weighted_links.h"
#include "tests/support/link_world_fixture.h"

namespace {

// ------------------------------------------------------------ weight texts
struct WeightCase {
    const char* text;
    int32_t weight;
};

TEST(LinkWeight, ReadsTheLeadingIntegerAsPercentIDoes) {
    const WeightCase cases[] = {
        {"3", 3},
        {"42 apples", 42},
        {"010", 8},
        {"0x10", 16},
        {"0X1f", 31},
        {"2.9", 2},
        {"    4", 4},
        {"\t\n\v\f\r 5", 5},
        {"+7", 7},
        {"-1", -1},
        {"-0x10", -16},
        {"", 1},
        {"none", 1},
        {"- 5", 1},
        {"+", 1},
        {"0", 1},
        {"-0", 1},
        {"08", 1},  // octal: reading stops at 8, giving 0
        {"0x", 1},  // "0x" without digits reads 0
        {"2147483647", INT32_MAX},
        {"99999999999", INT32_MAX},  // saturates instead of wrapping
        {"0xFFFFFFFFF", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999", INT32_MIN},
    };
    for (const WeightCase& c : cases) EXPECT_EQ(LinkWeightFromText(c.text), c.weight) << '"' << c.text << '"';
    EXPECT_EQ(LinkWeightFromText(nullptr), 1);
}

struct ReadCase {
    const char* text;
    bool read;
    int32_t value;  // when read; otherwise the value is left as it was
};

TEST(LinkWeight, ReadLeadingIntegerAnswersWhetherItReadOne) {
    // The rows a weight of 1 hides: a 0 read is a read, nothing read is not.
    const ReadCase cases[] = {
        {"0", true, 0},     {"-0", true, 0},      {"08", true, 0},  {"0x", true, 0},
        {" 12x", true, 12}, {"-0x10", true, -16}, {"", false, 0},   {"none", false, 0},
        {"- 5", false, 0},  {"+", false, 0},      {"x1", false, 0}, {"\t\n", false, 0},
    };
    constexpr int32_t kUntouched = 12345;
    for (const ReadCase& c : cases) {
        int32_t value = kUntouched;
        EXPECT_EQ(ReadLeadingInteger(c.text, value), c.read) << '"' << c.text << '"';
        EXPECT_EQ(value, c.read ? c.value : kUntouched) << '"' << c.text << '"';
    }
    int32_t value = kUntouched;
    EXPECT_FALSE(ReadLeadingInteger(nullptr, value));
    EXPECT_EQ(value, kUntouched);
}

// --------------------------------------------- running sums versus the list
// The list the choice stands for: each id `weight` times, put at the front.
std::vector<tLinkId> DescribedList(const std::vector<std::pair<tLinkId, int32_t>>& links) {
    std::vector<tLinkId> list;
    for (const auto& link : links) {
        for (int32_t i = 0; i < link.second; ++i) list.insert(list.begin(), link.first);
    }
    return list;
}

TEST(WeightedLinks, RunningSumsGiveTheListsEntryForEveryIndex) {
    const std::vector<std::vector<std::pair<tLinkId, int32_t>>> weightSets = {
        {{1, 1}},         {{1, 3}, {2, 1}, {3, 1}}, {{1, 3}, {2, -1}, {3, 1}}, {{4, 2}, {9, 5}, {2, 1}, {7, 3}},
        {{5, 1}, {5, 2}},  // the same id twice
    };
    for (const auto& links : weightSets) {
        cWeightedLinks weighted;
        for (const auto& link : links) weighted.PutFirst(link.first, link.second);
        const std::vector<tLinkId> list = DescribedList(links);
        ASSERT_EQ(weighted.ListLength(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(weighted.At(i), list[i]) << "index " << i;
    }
}

TEST(WeightedLinks, SumBeyondTheDrawBoundIsScaledKeepingEveryLinkPossible) {
    cWeightedLinks evenPair;
    evenPair.PutFirst(1, 2000000000);
    evenPair.PutFirst(2, 2000000000);
    // floor(2e9 * (2^31 - 2) / 4e9) = 2^30 - 1 each.
    EXPECT_EQ(evenPair.ListLength(), 2147483646u);
    EXPECT_EQ(evenPair.At(0), 2);
    EXPECT_EQ(evenPair.At(1073741822), 2);
    EXPECT_EQ(evenPair.At(1073741823), 1);
    EXPECT_EQ(evenPair.At(2147483645), 1);

    cWeightedLinks lopsided;
    lopsided.PutFirst(1, INT32_MAX);
    lopsided.PutFirst(2, 2);
    lopsided.PutFirst(3, 1);
    EXPECT_LE(lopsided.ListLength(), cWeightedLinks::kListLimit);
    EXPECT_EQ(lopsided.At(0), 3);  // the small weights keep at least one entry
    EXPECT_EQ(lopsided.At(1), 2);
    EXPECT_EQ(lopsided.At(lopsided.ListLength() - 1), 1);

    // Exactly at the bound nothing is scaled: the list's own entries.
    cWeightedLinks atBound;
    atBound.PutFirst(1, INT32_MAX);
    atBound.PutFirst(2, 1);
    EXPECT_EQ(atBound.ListLength(), cWeightedLinks::kListLimit);
    EXPECT_EQ(atBound.At(0), 2);
    EXPECT_EQ(atBound.At(1), 1);
    EXPECT_EQ(atBound.At(INT32_MAX), 1);
}

// ------------------------------------------------------ GetAnyWeightedLink
class WeightedLinkTest : public LinkWorldTest {
protected:
    void SetUp() override {
        LinkWorldTest::SetUp();
        scriptParams = host.world.AddFlavor("ScriptParams");
    }
    int AddWeighted(const std::string& text) { return host.world.AddTextLink(scriptParams, 40, 50, text).id; }

    // Chosen link for `draw`, checking the high bound asked.
    tLinkId Choose(int draw, int expectedHigh, sLink* out = nullptr) {
        Data().randCalls.clear();
        QueueDraws({draw});
        const tLinkId chosen = GetAnyWeightedLink(40, 50, out);
        EXPECT_EQ(Data().randCalls, (std::vector<std::pair<int, int>>{{0, expectedHigh}}));
        return chosen;
    }

    int scriptParams = 0;
};

TEST_F(WeightedLinkTest, WeightsFromTheDataTextsDecideTheList) {
    const int a = AddWeighted("3");
    const int b = AddWeighted("");
    const int c = AddWeighted("0");
    // List: c, b, a, a, a.
    const std::vector<int> expected = {c, b, a, a, a};
    for (int draw = 0; draw < 5; ++draw) EXPECT_EQ(Choose(draw, 4), expected[static_cast<std::size_t>(draw)]);

    sLink out = UntouchedRecord();
    EXPECT_EQ(Choose(2, 4, &out), a);
    EXPECT_TRUE(SameRecord(out, RecordOf(a)));
}

TEST_F(WeightedLinkTest, NegativeWeightIsNeverChosen) {
    const int a = AddWeighted("3");
    AddWeighted("-1");
    const int c = AddWeighted("0");
    // List: c, a, a, a.
    EXPECT_EQ(Choose(0, 3), c);
    EXPECT_EQ(Choose(3, 3), a);
}

TEST_F(WeightedLinkTest, IntegerDataCountsByItsDigits) {
    const int four = host.world.AddBytesLink(scriptParams, 40, 50, {4, 0, 0, 0}).id;
    const int one = AddWeighted("1");
    EXPECT_EQ(Choose(0, 4), one);
    EXPECT_EQ(Choose(1, 4), four);
}

TEST_F(WeightedLinkTest, OtherFlavorsAndObjectsDoNotCount) {
    host.world.AddTextLink(route, 40, 50, "5");
    host.world.AddTextLink(scriptParams, 40, 51, "5");
    const int only = AddWeighted("2");
    EXPECT_EQ(Choose(1, 1), only);
}

TEST_F(WeightedLinkTest, NothingToChooseLeavesTheRecordAndDrawsNothing) {
    sLink out = UntouchedRecord();
    EXPECT_EQ(GetAnyWeightedLink(40, 50, &out), 0);
    AddWeighted("-3");
    AddWeighted("-0x7");
    EXPECT_EQ(GetAnyWeightedLink(40, 50, &out), 0);
    EXPECT_TRUE(SameRecord(out, UntouchedRecord()));
    EXPECT_TRUE(Data().randCalls.empty());
}

TEST_F(WeightedLinkTest, DrawOutsideTheListIsRefused) {
    AddWeighted("3");
    AddWeighted("2");
    for (int draw : {5, 6, -1, INT32_MIN}) {
        QueueDraws({draw});
        sLink out = UntouchedRecord();
        try {
            GetAnyWeightedLink(40, 50, &out);
            ADD_FAILURE() << "no exception for draw " << draw;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "vector [] access out of range");
        }
        EXPECT_TRUE(SameRecord(out, UntouchedRecord()));
        ExpectBalanced();
    }
}

TEST_F(WeightedLinkTest, HugeWeightsNeitherHangNorAllocate) {
    const int first = AddWeighted("2000000000");
    const int second = AddWeighted("2000000000");
    EXPECT_EQ(Choose(0, 2147483645), second);
    EXPECT_EQ(Choose(1073741823, 2147483645), first);
    QueueDraws({2147483646});
    EXPECT_THROW(GetAnyWeightedLink(40, 50, nullptr), std::out_of_range);

    // Overflowing texts saturate to INT32_MAX rather than wrap to a
    // negative weight. Scaled: 698654528, 698654528 and 750174587 entries.
    const int third = AddWeighted("99999999999");
    EXPECT_EQ(Choose(0, 2147483642), third);
    EXPECT_EQ(Choose(750174586, 2147483642), third);
    EXPECT_EQ(Choose(750174587, 2147483642), second);
    EXPECT_EQ(Choose(2147483642, 2147483642), first);
}

TEST_F(WeightedLinkTest, SeededDrawsAreReproducible) {
    for (int i = 0; i < 4; ++i) AddWeighted(std::to_string(i + 1));
    std::vector<tLinkId> firstRun;
    firstRun.reserve(8);
    for (int i = 0; i < 8; ++i) firstRun.push_back(GetAnyWeightedLink(40, 50, nullptr));
    Data().Seed(sim::SimDataSrv::kDefaultSeed);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(GetAnyWeightedLink(40, 50, nullptr), firstRun[static_cast<std::size_t>(i)]);
}

}  // namespace
