// The end-of-test ledger check shared by the library and module fixtures:
// after every test, every reference the host handed out has come back and
// every host block is freed. A test that must end with something held (its
// point is what stays held) opts out by calling LeaveLedgerUnchecked with
// the reason; the reason is recorded with the test's result, so an opt-out
// is visible by name in the code and in the report. The failure message is
// the ledger's report: each leaked reference and unfreed block with the
// host operation that handed it out and the delivery it happened in.
//
// Whether checked or not, a test's host blocks still live at the end (texts
// and replies a script or the test kept) are then given back to the host
// allocator, so the program ends with nothing of the host's unfreed and an
// opted-out test passes under LeakSanitizer.
#ifndef BRACKLE_TESTS_SUPPORT_LEDGER_CHECK_H
#define BRACKLE_TESTS_SUPPORT_LEDGER_CHECK_H

#include <gtest/gtest.h>

#include <string>

#include "host/malloc_iface.h"
#include "sim/ledger.h"

class LedgerCheckAtEnd {
public:
    // Skips this test's end-of-test check. REQUIRES: a non-empty reason.
    void LeaveLedgerUnchecked(const std::string& reason) {
        ASSERT_FALSE(reason.empty()) << "a test that skips the ledger check says why";
        m_uncheckedBecause = reason;
        ::testing::Test::RecordProperty("ledger_unchecked", reason);
    }

protected:
    // The check itself; a fixture's TearDown calls it once everything the
    // fixture holds is given back. Then every block still live, reported or
    // opted out of, is freed through `allocator` (the host's, which tells
    // the ledger), so no test leaves host memory to the program's end.
    // REQUIRES: `allocator` is the host allocator of `ledger`.
    void CheckLedgerAtEnd(const sim::Ledger& ledger, IMalloc* allocator) const {
        if (m_uncheckedBecause.empty()) {
            EXPECT_TRUE(ledger.Balanced()) << "at the end of the test:\n" << ledger.Report();
        }
        for (void* block : ledger.LiveBlockAddresses()) allocator->Free(block);
    }

private:
    std::string m_uncheckedBecause;
};

#endif
