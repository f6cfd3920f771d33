// Fixture for tests that call the module's library functions directly: a
// fresh simulated host whose three pointers are put where the entry point
// would have put them, and a ledger check after each test (ledger_check.h):
// a derived fixture's TearDown gives back what it holds, then calls this one.
#ifndef BRACKLE_TESTS_SUPPORT_LIBRARY_FIXTURE_H
#define BRACKLE_TESTS_SUPPORT_LIBRARY_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_globals.h"
#include "sim/host.h"
#include "tests/support/ledger_check.h"

class LibraryTest : public ::testing::Test, public LedgerCheckAtEnd {
protected:
    void SetUp() override {
        g_pScriptManager = host.ScriptManager();
        g_pMalloc = host.Malloc();
        g_pfnMPrintf = &sim::SimHost::MonitorPrintf;
    }
    void TearDown() override {
        CheckLedgerAtEnd(host.ledger, host.Malloc());
        g_pScriptManager = nullptr;
        g_pMalloc = nullptr;
        g_pfnMPrintf = nullptr;
    }

    // Every reference handed out has come back and every host block is freed
    // (for a check in the middle of a test; the end is checked anyway).
    void ExpectBalanced() { EXPECT_TRUE(host.ledger.Balanced()) << host.ledger.Report(); }

    // Monitor lines written so far, in order.
    std::vector<std::string> MonitorLines() const {
        std::vector<std::string> lines;
        for (const auto& event : host.timeline.OfKind("monitor")) lines.push_back(event.text);
        return lines;
    }

    sim::SimHost host;
};

#endif
