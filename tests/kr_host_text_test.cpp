// cKRHostText, the owning holder of a text the host hands out: the text is
// given back once, when the holder goes or is filled again, and moves with
// the holder.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "host/com_ref.h"
#include "host/service_access.h"
#include "host/services/data_srv.h"
#include "lib/text/kr_host_text.h"
#include "tests/support/library_fixture.h"

namespace {

class KRHostTextTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        host.world.stringTables["books/letter"] = {{"page_0", "Dear Garrett"}, {"page_1", "Second page"}};
    }
    void Read(cKRHostText& text, const char* key) {
        cComRef<IDataSrv> data = GetScriptService<IDataSrv>();
        data->GetString(text.Holder(), "..\\books\\letter", key, "", "strings");
    }
    // Host blocks not yet given back.
    std::size_t Live() const { return host.ledger.LiveBlockAddresses().size(); }
};

TEST_F(KRHostTextTest, TheTextIsGivenBackWhenTheHolderGoesOrIsFilledAgain) {
    {
        cKRHostText page;
        EXPECT_TRUE(page.IsEmpty());
        EXPECT_STREQ(page.Text(), "");
        Read(page, "page_0");
        EXPECT_STREQ(page.Text(), "Dear Garrett");
        EXPECT_EQ(Live(), 1u);
        Read(page, "page_1");  // the first text is given back before the second comes
        EXPECT_STREQ(page.Text(), "Second page");
        EXPECT_EQ(Live(), 1u);
        Read(page, "page_9");  // the default "", a host text too
        EXPECT_TRUE(page.IsEmpty());
        EXPECT_EQ(Live(), 1u);
    }
    ExpectBalanced();
}

TEST_F(KRHostTextTest, TheTextMovesWithTheHolderAndIsGivenBackOnce) {
    {
        cKRHostText first;
        Read(first, "page_0");
        cKRHostText second(std::move(first));
        EXPECT_TRUE(first.IsEmpty());  // NOLINT: a moved-from holder is empty, by contract
        EXPECT_STREQ(second.Text(), "Dear Garrett");
        cKRHostText third;
        Read(third, "page_1");
        third = std::move(second);  // third's own text is given back
        EXPECT_STREQ(third.Text(), "Dear Garrett");
        EXPECT_EQ(Live(), 1u);
    }
    ExpectBalanced();  // a second free would be a fault the ledger reports
}

}  // namespace
