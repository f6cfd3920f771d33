// Fixture for tests that call the module's library functions directly: a
// fresh simulated host whose three pointers are put where the entry point
// would have put them, and a ledger check after each test.
#ifndef BRACKLE_TESTS_SUPPORT_LIBRARY_FIXTURE_H
#define BRACKLE_TESTS_SUPPORT_LIBRARY_FIXTURE_H

#include <gtest/gtest.h>

#include "host/host_globals.h"
#include "sim/host.h"

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_pScriptManager = host.ScriptManager();
        g_pMalloc = host.Malloc();
        g_pfnMPrintf = &sim::SimHost::MonitorPrintf;
    }
    void TearDown() override {
        g_pScriptManager = nullptr;
        g_pMalloc = nullptr;
        g_pfnMPrintf = nullptr;
    }

    // Every reference handed out has come back and every host block is freed.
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
