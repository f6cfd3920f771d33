// Fixture for end-to-end tests: loads the built module library through its
// one export, exactly as the engine does, into a fresh simulated host.
#ifndef BRACKLE_TESTS_SUPPORT_MODULE_FIXTURE_H
#define BRACKLE_TESTS_SUPPORT_MODULE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/host.h"
#include "sim/loader.h"
#include "module_under_test.h"

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        library = sim::LoadedModule::Open(ModuleUnderTest(), &error, LoadOptionsUnderTest());
        ASSERT_TRUE(library) << error;
    }
    void TearDown() override {
        if (module != nullptr) {
            // Give back every reference the host still holds.
            while (module->Release() != 0) {
            }
            module = nullptr;
        }
        library.reset();
    }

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
