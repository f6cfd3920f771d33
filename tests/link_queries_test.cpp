// Link queries over the small world of tests/support/link_world_fixture.h:
// which link each operation returns, the out record, the candidate lists
// behind the random choices, data matching, iteration counts, and the
// random draw outside the list.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/links/detail/link_data_match.h"
#include "lib/links/link_queries.h"
#include "tests/support/link_world_fixture.h"

namespace {

// ---------------------------------------------------------------- data match
struct MatchCase {
    const char* name;
    const void* key;
    // With a non-null key, a positive size compares that many bytes exactly, -1 compares both
    // sides as text without case, and 0 or another negative size compares no bytes. With a null
    // key the rows for 4 and -1 are judged alike, by the link data alone.
    int size;
    // Null stands for a link without data. A null key accepts it; a real key refuses it even at
    // size 0, where no byte would be compared.
    const void* linkData;
    bool matches;
};

TEST(LinkDataMatch, ComparesBytesTextsAndAbsentData) {
    static const unsigned char bytes1234[] = {1, 2, 3, 4};
    // Shares only its first two bytes with bytes1234: size 2 stops before the difference at index
    // 2 and matches, size 4 reaches it and fails.
    static const unsigned char bytes1299[] = {1, 2, 9, 9};
    // The 7 shows that a null key looks at the first byte alone. The array is shorter than the
    // size 4 given with it, so a matcher that read the full size here would run past its end.
    static const unsigned char zeroFirst[] = {0, 7};
    // String keys serve both kinds of compare. "Alpha" with size 6 counts the terminator and is
    // compared byte by byte, so A against a already differs; the same letters with size -1 are
    // equal as text.
    const MatchCase cases[] = {
        {"exact bytes equal", bytes1234, 4, bytes1234, true},
        {"exact bytes differ inside size", bytes1234, 4, bytes1299, false},
        {"exact bytes differ past size", bytes1234, 2, bytes1299, true},
        {"exact compare keeps case", "Alpha", 6, "alpha", false},
        {"size 0 matches any data", bytes1234, 0, bytes1299, true},
        {"size 0 needs data", bytes1234, 0, nullptr, false},
        {"text ignores case", "alpha", -1, "ALPHA", true},
        {"text longer link data", "Alpha", -1, "Alphabet", false},
        {"text shorter link data", "Alphabet", -1, "Alpha", false},
        {"text needs data", "alpha", -1, nullptr, false},
        {"empty text matches empty data", "", -1, "", true},
        {"null key, no data", nullptr, 4, nullptr, true},
        {"null key, data starting with zero", nullptr, 4, zeroFirst, true},
        {"null key, data starting non-zero", nullptr, 4, bytes1234, false},
        {"null key with size -1 is not a text", nullptr, -1, zeroFirst, true},
        {"negative size other than -1 compares nothing", bytes1234, -2, bytes1299, true},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(cLinkDataMatch(c.key, c.size).Matches(c.linkData), c.matches) << c.name;
    }
}

// --------------------------------------------------------- which link, table
struct WhichLinkCase {
    const char* name;
    std::function<int(sLink*)> call;  // result of the operation (link id or object)
    // Must hold exactly as many draws as the operation takes, since the loop below fails a case
    // that leaves one in the queue.
    std::vector<int> draws;           // queued random draws
    int expected;                     // link id, or object for the Dest forms
    // The candidates are indexed from 0, so this is their count less one: three candidates give 2,
    // a single one gives 0. The GetOne forms have -1 because they choose without a draw.
    int expectedHigh;                 // high bound asked of the data service, -1: not asked
    // Stays false for the Dest forms, which take no record and whose `expected` is an object, not
    // a link id. It is also false where nothing is found, as the record must then keep its old
    // contents.
    bool writesOut;                   // the out record then holds link `expected`
};

// At namespace scope, so the lambdas in the tables can use it without a capture. As text without
// case it matches links 1 and 3 from 10 to 20.
const char kAlpha[] = "alpha";

class LinkQueryTest : public LinkWorldTest {};

TEST_F(LinkQueryTest, EachOperationReturnsTheDescribedLink) {
    // From 10 to 20 the Route links are 1, 3 and 5, so GetAnyLink's list is 5, 3, 1: draw 0 picks
    // link 5 and draw 2 picks link 1. The inherited form pools the ancestors' links too, six
    // candidates with the source's first link at index 5. The by-data inherited form stops at the
    // first object with a match, so from 10 it has only two candidates, although an ancestor's
    // link 7 would match as well.
    const WhichLinkCase cases[] = {
        // Random choices: the list holds the links in reverse order of the set.
        {"GetAnyLink first list entry is the last link",
         [](sLink* out) { return GetAnyLink("Route", 10, 20, out); },
         {0},
         5,
         2,
         true},
        {"GetAnyLink last list entry is the first link",
         [](sLink* out) { return GetAnyLink("Route", 10, 20, out); },
         {2},
         1,
         2,
         true},
        {"GetAnyLink null flavor lists every flavor",
         [](sLink* out) { return GetAnyLink(nullptr, 10, 20, out); },
         {0},
         6,
         3,
         true},
        {"GetAnyLink any destination", [](sLink* out) { return GetAnyLink("Route", 10, 0, out); }, {4}, 1, 4, true},
        {"GetAnyLink no links", [](sLink* out) { return GetAnyLink("Route", 20, 10, out); }, {}, 0, -1, false},
        {"GetAnyLink unknown destination",
         [](sLink* out) { return GetAnyLink("Route", 10, 99, out); },
         {},
         0,
         -1,
         false},
        {"GetAnyLinkDest", [](sLink*) { return GetAnyLinkDest("Route", 10); }, {3}, 21, 4, false},
        {"GetAnyLinkDest none", [](sLink*) { return GetAnyLinkDest("Route", 20); }, {}, 0, -1, false},
        {"GetAnyLinkByData text without case",
         [](sLink* out) { return GetAnyLinkByData("Route", 10, 20, out, kAlpha, -1); },
         {0},
         3,
         1,
         true},
        {"GetAnyLinkByData second candidate",
         [](sLink* out) { return GetAnyLinkByData("Route", 10, 20, out, kAlpha, -1); },
         {1},
         1,
         1,
         true},
        {"GetAnyLinkByData null data finds the link without data",
         [](sLink* out) { return GetAnyLinkByData("Route", 10, 0, out, nullptr, 0); },
         {0},
         4,
         0,
         true},
        {"GetAnyLinkByData no match",
         [](sLink* out) { return GetAnyLinkByData("Route", 10, 20, out, "delta", -1); },
         {},
         0,
         -1,
         false},
        {"GetAnyLinkInheritedSrc pools every object of the walk",
         [](sLink* out) { return GetAnyLinkInheritedSrc("Route", 10, 20, out); },
         {0},
         9,
         5,
         true},
        {"GetAnyLinkInheritedSrc last entry is the source's first link",
         [](sLink* out) { return GetAnyLinkInheritedSrc("Route", 10, 20, out); },
         {5},
         1,
         5,
         true},
        {"GetAnyLinkInheritedSrc unknown flavor",
         [](sLink* out) { return GetAnyLinkInheritedSrc("NoSuchFlavor", 10, 20, out); },
         {},
         0,
         -1,
         false},
        {"GetAnyLinkInheritedSrc null flavor names no relation",
         [](sLink* out) { return GetAnyLinkInheritedSrc(nullptr, 10, 20, out); },
         {},
         0,
         -1,
         false},
        {"GetAnyLinkInheritedSrc no ancestor query",
         [](sLink* out) { return GetAnyLinkInheritedSrc("Route", 12, 20, out); },
         {},
         0,
         -1,
         false},
        {"GetAnyLinkByDataInheritedSrc stops at the first object with a match",
         [](sLink* out) { return GetAnyLinkByDataInheritedSrc("Route", 10, 20, out, kAlpha, -1); },
         {1},
         1,
         1,
         true},
        {"GetAnyLinkByDataInheritedSrc skips objects without a match",
         [](sLink* out) { return GetAnyLinkByDataInheritedSrc("Route", 11, 20, out, kAlpha, -1); },
         {0},
         7,
         0,
         true},
        {"GetAnyLinkByDataInheritedSrc match only on an ancestor",
         [](sLink* out) { return GetAnyLinkByDataInheritedSrc("Route", 10, 20, out, "DELTA", -1); },
         {0},
         8,
         0,
         true},
        // One particular link.
        {"GetOneLinkDest is the service's first link",
         [](sLink*) { return GetOneLinkDest("Route", 10); },
         {},
         20,
         -1,
         false},
        {"GetOneLinkDest null flavor", [](sLink*) { return GetOneLinkDest(nullptr, 100); }, {}, 20, -1, false},
        {"GetOneLinkDest none", [](sLink*) { return GetOneLinkDest("Other", 100); }, {}, 0, -1, false},
        {"GetOneLinkByData takes the last match",
         [](sLink* out) { return GetOneLinkByData("Route", 10, 20, out, kAlpha, -1); },
         {},
         3,
         -1,
         true},
        {"GetOneLinkByData exact bytes are a prefix compare",
         [](sLink* out) { return GetOneLinkByData("Route", 10, 20, out, "Alpha", 5); },
         {},
         5,
         -1,
         true},
        {"GetOneLinkByData exact with terminator",
         [](sLink* out) { return GetOneLinkByData("Route", 10, 20, out, "Alpha", 6); },
         {},
         1,
         -1,
         true},
        {"GetOneLinkByData none",
         [](sLink* out) { return GetOneLinkByData("Route", 10, 20, out, "zeta", -1); },
         {},
         0,
         -1,
         false},
        {"GetOneLinkByDataDest",
         [](sLink*) { return GetOneLinkByDataDest("Route", 10, "BETA", -1); },
         {},
         21,
         -1,
         false},
        {"GetOneLinkByDataDest none",
         [](sLink*) { return GetOneLinkByDataDest("Route", 10, "zeta", -1); },
         {},
         0,
         -1,
         false},
        {"GetOneLinkInheritedSrc source's own first link",
         [](sLink* out) { return GetOneLinkInheritedSrc("Route", 10, 20, out); },
         {},
         1,
         -1,
         true},
        {"GetOneLinkInheritedSrc first ancestor with links",
         [](sLink* out) { return GetOneLinkInheritedSrc("Route", 11, 20, out); },
         {},
         7,
         -1,
         true},
        {"GetOneLinkInheritedSrc no links anywhere",
         [](sLink* out) { return GetOneLinkInheritedSrc("Route", 11, 22, out); },
         {},
         0,
         -1,
         false},
        {"GetOneLinkByDataInheritedSrc first match of the first object",
         [](sLink* out) { return GetOneLinkByDataInheritedSrc("Route", 10, 20, out, kAlpha, -1); },
         {},
         1,
         -1,
         true},
        {"GetOneLinkByDataInheritedSrc match on an ancestor",
         [](sLink* out) { return GetOneLinkByDataInheritedSrc("Route", 10, 20, out, "delta", -1); },
         {},
         8,
         -1,
         true},
        {"GetOneLinkByDataInheritedSrc no match",
         [](sLink* out) { return GetOneLinkByDataInheritedSrc("Route", 10, 20, out, "zeta", -1); },
         {},
         0,
         -1,
         false},
    };
    for (const WhichLinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded calls pile up over the whole test. Without this, the check for exactly one
        // call would also count the draws of earlier cases.
        Data().randCalls.clear();
        // Starts the case from an empty queue, to which its own draws are then added in order.
        QueueDraws({});
        for (int draw : c.draws) Data().queuedDraws.push_back(draw);
        // A fresh record with known filler for every case, so a write by an operation that should
        // not write can be seen.
        sLink out = UntouchedRecord();
        EXPECT_EQ(c.call(&out), c.expected);
        // Compares the whole record. `expected` doubles as the link id here, which is why only
        // cases that return a link id may set writesOut.
        EXPECT_TRUE(SameRecord(out, c.writesOut ? RecordOf(c.expected) : UntouchedRecord()));
        // With no candidates, or a form that does not choose at random, the data service must not
        // be called at all, not even with an empty range.
        if (c.expectedHigh < 0) {
            EXPECT_TRUE(Data().randCalls.empty());
        } else {
            // An assertion, not an expectation: the next check reads element 0, which must exist.
            ASSERT_EQ(Data().randCalls.size(), 1u);
            // Both bounds are inclusive, so the high one is the last valid index and not the
            // count.
            EXPECT_EQ(Data().randCalls[0], std::make_pair(0, c.expectedHigh));
        }
        // A draw left over means the operation took fewer than the case describes.
        EXPECT_TRUE(Data().queuedDraws.empty());
        // Checked inside the loop, so that an imbalance is reported under the name of the case
        // that caused it.
        ExpectBalanced();
    }
}

TEST_F(LinkQueryTest, NullOutRecordIsAllowed) {
    // One draw for each of the two GetAny calls below; the GetOne calls take none. Index 0 is the
    // last link collected, hence 5 for the plain form and 9 for the inherited one.
    QueueDraws({0, 0});
    EXPECT_EQ(GetAnyLink("Route", 10, 20, nullptr), 5);
    // Links 1 and 3 both match the text, and this form returns the later one. Its inherited
    // counterpart returns the first match instead, link 1 in the table above.
    EXPECT_EQ(GetOneLinkByData("Route", 10, 20, nullptr, kAlpha, -1), 3);
    EXPECT_EQ(GetAnyLinkInheritedSrc("Route", 10, 20, nullptr), 9);
    // Object 11 has no Route link of its own to 20, so the answer comes from the first ancestor
    // that has one.
    EXPECT_EQ(GetOneLinkInheritedSrc("Route", 11, 20, nullptr), 7);
}

TEST_F(LinkQueryTest, AncestorWalksAskForAllAncestors) {
    // The returned link does not matter here; the call is made only for the trait query it leaves
    // in the record.
    GetOneLinkInheritedSrc("Route", 10, 20, nullptr);
    // One query has to cover the whole walk. The check also guards the read of element 0 that
    // follows.
    ASSERT_EQ(traits->queryTypes.size(), 1u);
    EXPECT_EQ(traits->queryTypes[0], 0x80000001u);
}

// Link 2 is the only Route link from 10 to 21, so the range of the draw is 0 to 0 and the result
// cannot depend on the generator's state.
TEST_F(LinkQueryTest, SingleCandidateIsChosenEveryTime) {
    // The seeded generator, not queued draws: one candidate is all it can give.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(GetAnyLink("Route", 10, 21, nullptr), 2);
}

// ------------------------------------------------------ draw out of range
struct OutOfRangeCase {
    const char* name;
    std::function<int(sLink*)> call;
    // Also the first index that is out of range: with 3 candidates the valid draws are 0 to 2.
    int count;  // candidates the operation collects
};

TEST_F(LinkQueryTest, DrawOutsideTheListIsRefusedAndEverythingReleased) {
    const OutOfRangeCase cases[] = {
        {"GetAnyLink", [](sLink* out) { return GetAnyLink("Route", 10, 20, out); }, 3},
        {"GetAnyLinkDest", [](sLink*) { return GetAnyLinkDest("Route", 10); }, 5},
        {"GetAnyLinkByData", [](sLink* out) { return GetAnyLinkByData("Route", 10, 20, out, kAlpha, -1); }, 2},
        {"GetAnyLinkInheritedSrc", [](sLink* out) { return GetAnyLinkInheritedSrc("Route", 10, 20, out); }, 6},
        {"GetAnyLinkByDataInheritedSrc",
         [](sLink* out) { return GetAnyLinkByDataInheritedSrc("Route", 10, 20, out, kAlpha, -1); }, 2},
    };
    for (const OutOfRangeCase& c : cases) {
        // Just past the end, well past it, and below the start. For GetAnyLink these are 3, 10 and
        // -1. The negative draw matters because a check against the upper end alone, made on
        // signed numbers, would let it through.
        for (int draw : {c.count, c.count + 7, -1}) {
            SCOPED_TRACE(std::string(c.name) + " draw " + std::to_string(draw));
            QueueDraws({draw});
            sLink out = UntouchedRecord();
            try {
                c.call(&out);
                // Reached only if the call returned. It records the failure without leaving the
                // test, so the remaining draws and operations still run.
                ADD_FAILURE() << "no exception";
            } catch (const std::out_of_range& error) {
                // The text is part of the expected behaviour, so a different bounds check that
                // throws the same type with other words fails here.
                EXPECT_STREQ(error.what(), "vector [] access out of range");
            }
            // The index has to be checked before the record is filled, or a refused draw would
            // leave a half-valid answer with the caller.
            EXPECT_TRUE(SameRecord(out, UntouchedRecord()));
            ExpectBalanced();
        }
    }
}

// -------------------------------------------------------------- iteration
int CountingCallback(ILinkSrv*, ILinkQuery* query, IScript*, void* userData) {
    // The user data arrives untyped, so whoever passes this callback must hand over a
    // std::vector<int>, never null.
    auto* seen = static_cast<std::vector<int>*>(userData);
    seen->push_back(query->ID());
    // Any iteration that should see all links needs a non-zero answer here; 0 ends it.
    return 1;
}

// The call that returns 0 is still counted, so an iteration over three links gives 1 and not 0.
int StopAtOnce(ILinkSrv*, ILinkQuery*, IScript*, void*) { return 0; }

// Throws on the first link, while the iteration is still in the middle of its query.
int Throwing(ILinkSrv*, ILinkQuery*, IScript*, void*) { throw std::runtime_error("callback failed"); }

TEST_F(LinkQueryTest, IterationCountsCallbackCalls) {
    std::vector<int> seen;
    // The callback sees the links in the order of the set, 1, 3, 5, which is the reverse of the
    // list used for the random choices.
    EXPECT_EQ(IterateLinks("Route", 10, 20, &CountingCallback, nullptr, &seen), 3);
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 5}));

    // The callback only appends, so the ids of the previous iteration must go first.
    seen.clear();
    // A null flavor takes in every flavor, which adds link 6 to the three Route links.
    EXPECT_EQ(IterateLinks(nullptr, 10, 20, &CountingCallback, nullptr, &seen), 4);
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 5, 6}));

    EXPECT_EQ(IterateLinks("Route", 10, 20, &StopAtOnce, nullptr, nullptr), 1);
    // There is no Route link from 20 to 10, so the callback is not called and the count is 0.
    EXPECT_EQ(IterateLinks("Route", 20, 10, &StopAtOnce, nullptr, nullptr), 0);

    seen.clear();
    // Destination 0 means any. Link 10's other Route links are passed over without a callback, so
    // the result counts matches and not links examined.
    EXPECT_EQ(IterateLinksByData("Route", 10, 0, kAlpha, -1, &CountingCallback, nullptr, &seen), 2);
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    EXPECT_EQ(IterateLinksByData("Route", 10, 0, kAlpha, -1, &StopAtOnce, nullptr, nullptr), 1);
}

TEST_F(LinkQueryTest, CallbackGetsTheScriptAndUserDataUnchanged) {
    struct Seen {
        // Both fields start as null, so a callback that never runs cannot satisfy the checks at
        // the end.
        IScript* script = nullptr;
        ILinkSrv* service = nullptr;
    } seen;
    // Only an address to recognise, taken from a local object. It is not a real IScript and must
    // not be dereferenced, only passed through and compared.
    auto* marker = reinterpret_cast<IScript*>(&seen);
    IterateLinks(
        "Route", 10, 21,
        [](ILinkSrv* service, ILinkQuery*, IScript* script, void* userData) {
            static_cast<Seen*>(userData)->script = script;
            static_cast<Seen*>(userData)->service = service;
            // The sole link from 10 to 21 makes this run once, so nothing overwrites what was
            // stored.
            return 1;
        },
        marker, &seen);
    EXPECT_EQ(seen.script, marker);
    EXPECT_NE(seen.service, nullptr);
}

TEST_F(LinkQueryTest, ThrowingCallbackLeavesNothingHeld) {
    // The callback's exception must come out with its own type, neither swallowed nor turned into
    // a count.
    EXPECT_THROW(IterateLinks("Route", 10, 20, &Throwing, nullptr, nullptr), std::runtime_error);
    // The text has to match at least one link, or the callback would not be reached and nothing
    // would be thrown.
    EXPECT_THROW(IterateLinksByData("Route", 10, 20, kAlpha, -1, &Throwing, nullptr, nullptr), std::runtime_error);
}

}  // namespace

namespace {

// ------------------------------------------------ with the host's inheritance
class InheritedLinkTest : public LibraryTest {};

TEST_F(InheritedLinkTest, ArchetypeLinksAreFoundForDescendants) {
    const int route = host.world.AddFlavor("Route");
    host.world.Ensure(300);
    // Makes 300 the archetype of 301. The first link is placed on 300 alone, so a search from 301
    // succeeds only by going through the inheritance.
    host.world.Ensure(301).archetype = 300;
    host.world.Ensure(20);
    const int archetypeLink = host.world.AddTextLink(route, 300, 20, "key").id;
    sLink out = UntouchedRecord();
    EXPECT_EQ(GetOneLinkInheritedSrc("Route", 301, 20, &out), archetypeLink);
    // The record describes the link as it is, so its source is the archetype and not the object
    // the search began with.
    EXPECT_EQ(out.sourceObj, 300);
    // Any destination and a key in other case: the text compare holds on inherited links too.
    EXPECT_EQ(GetOneLinkByDataInheritedSrc("Route", 301, 0, nullptr, "KEY", -1), archetypeLink);

    // The object's own link comes before its archetype's.
    const int ownLink = host.world.AddTextLink(route, 301, 20, "key").id;
    // Both links now fit the same query, so only the order of the walk, the object before its
    // archetype, decides between them.
    EXPECT_EQ(GetOneLinkInheritedSrc("Route", 301, 20, nullptr), ownLink);
    EXPECT_EQ(GetOneLinkByDataInheritedSrc("Route", 301, 20, nullptr, "key", -1), ownLink);
}

}  // namespace
