// Fixture for end-to-end tests: loads the built module library through its
// one export, exactly as the engine does, into a fresh simulated host. After
// each test the module is given back and the ledger checked (ledger_check.h).
#ifndef BRACKLE_TESTS_SUPPORT_MODULE_FIXTURE_H
#define BRACKLE_TESTS_SUPPORT_MODULE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/host.h"
#include "sim/loader.h"
#include "tests/support/ledger_check.h"

#ifndef BRACKLE_MODULE_PATH
#error "BRACKLE_MODULE_PATH must name the built module library"
#endif

class ModuleTest : public ::testing::Test, public LedgerCheckAtEnd {
protected:
    void SetUp() override {
        std::string error;
        library = sim::LoadedModule::Open(ModulePath(), &error);
        ASSERT_TRUE(library) << error;
    }
    void TearDown() override {
        if (module != nullptr) {
            // Give back every reference the host still holds.
            while (module->Release() != 0) {
            }
            module = nullptr;
        }
        CheckLedgerAtEnd(host.ledger);
        library.reset();
    }

    // The module library to load: the built Brackle, unless a fixture loads
    // a test module instead.
    virtual const char* ModulePath() const { return BRACKLE_MODULE_PATH; }

    // Runs ScriptModuleInit with this host; the module lands in `module`.
    int Init(const char* name = "Brackle") { return library->Init(host, name, &module); }

    void ExpectBalanced() { EXPECT_TRUE(host.ledger.Balanced()) << host.ledger.Report(); }

    // Balanced apart from the two references that the module's parameter
    // cache holds for as long as the host holds the module.
    void ExpectBalancedWhileHeld() {
        sim::Ledger rest = host.ledger;
        rest.Released("ITraitManager");
        rest.Released("IStringProperty");
        EXPECT_TRUE(rest.Balanced()) << rest.Report();
    }

    sim::SimHost host;
    std::unique_ptr<sim::LoadedModule> library;
    IScriptModule* module = nullptr;
};

#endif
