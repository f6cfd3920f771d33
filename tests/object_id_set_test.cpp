// cObjectIdSet, the set of ancestors a parameter look-up has met: members
// kept across its growth, and emptied correctly when the stamp that
// Clear() advances comes round after 2^32 clears.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lib/notes/detail/object_id_set.h"

// The seam the set's header names: moves the stamp without 2^32 clears.
struct cObjectIdSetStampSeam {
    static void SetStamp(cObjectIdSet& set, uint32_t stamp) { set.m_stamp = stamp; }
};

namespace {

// Object ids as missions have them: archetypes negative, concrete objects
// positive, neighbours close together.
std::vector<int> Ids(int first, int count) {
    std::vector<int> ids;
    ids.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ids.push_back(first + (i % 2 == 0 ? i : -i));
    return ids;
}

TEST(ObjectIdSetTest, MembersSurviveEachGrowth) {
    // The first slots take 32 members; 40 need the first doubling, 300 a few more.
    for (int count : {32, 33, 40, 300}) {
        SCOPED_TRACE(count);
        cObjectIdSet set;
        const std::vector<int> ids = Ids(-5, count);
        for (int id : ids) EXPECT_TRUE(set.Insert(id)) << id;
        for (int id : ids) {
            EXPECT_TRUE(set.Contains(id)) << id;
            EXPECT_FALSE(set.Insert(id)) << id;
        }
        EXPECT_FALSE(set.Contains(100000));
        set.Clear();
        for (int id : ids) EXPECT_FALSE(set.Contains(id)) << id;
    }
}

TEST(ObjectIdSetTest, TheStampsWrapEmptiesTheSetAndWalksGoOn) {
    // Members left at every stamp the wrap must forget: the first (1, which
    // the stamp takes again after the wrap) and the last before it.
    const std::vector<int> early = Ids(1, 40);
    const std::vector<int> late = Ids(-1000, 20);
    cObjectIdSet set;
    for (int id : early) set.Insert(id);
    set.Clear();
    cObjectIdSetStampSeam::SetStamp(set, UINT32_MAX);
    for (int id : late) EXPECT_TRUE(set.Insert(id)) << id;
    set.Clear();  // the stamp wraps here

    for (int id : early) EXPECT_FALSE(set.Contains(id)) << id;
    for (int id : late) EXPECT_FALSE(set.Contains(id)) << id;
    // A walk right after the wrap: every slot free again, so it ends.
    for (int id : early) EXPECT_TRUE(set.Insert(id)) << id;
    for (int id : early) EXPECT_TRUE(set.Contains(id)) << id;
    for (int id : late) EXPECT_FALSE(set.Contains(id)) << id;
    set.Clear();
    EXPECT_TRUE(set.Insert(late[0]));
}

}  // namespace
