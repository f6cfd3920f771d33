// Fixture for end-to-end tests: loads the built module library through its
// one export, exactly as the engine does, into a fresh simulated host. After
// each test the module is given back and the ledger checked (ledger_check.h).
#ifndef BRACKLE_TESTS_SUPPORT_MODULE_FIXTURE_H
#define BRACKLE_TESTS_SUPPORT_MODULE_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/loader.h"
#include "sim/script_instances.h"
#include "tests/support/ledger_check.h"
#include "tests/support/module_under_test.h"

class ModuleTest : public ::testing::Test, public LedgerCheckAtEnd {
protected:
    void SetUp() override {
        std::string error;
        library = sim::LoadedModule::Open(ModulePath(), &error, ProcessUnderTest());
        ASSERT_TRUE(library) << error;
    }
    void TearDown() override {
        if (module != nullptr) {
            // Give back every reference the host still holds.
            while (module->Release() != 0) {
            }
            module = nullptr;
        }
        CheckLedgerAtEnd(host.ledger, host.Malloc());
        library.reset();
    }

    // The module library to load: the built Brackle, unless a fixture loads
    // a test module instead.
    virtual std::string ModulePath() const { return ModuleUnderTest(); }

    // Runs ScriptModuleInit with this host; the module lands in `module`.
    int Init(const char* name = "Brackle") { return library->Init(host, name, &module); }

    void ExpectBalanced() { EXPECT_TRUE(host.ledger.Balanced()) << host.ledger.Report(); }

    // The rows of the module's class table, each "module class base", in
    // table order. REQUIRES: the module is initialised.
    std::vector<std::string> ClassRows() const {
        std::vector<std::string> rows;
        for (const sim::OfferedClass& offered : sim::LoadedModule::Classes(module)) {
            rows.push_back(offered.moduleName + " " + offered.className + " " + offered.baseClassName);
        }
        return rows;
    }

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

// Fixture for the tests of one script class: the module initialised, the
// class found in its table, and a set of instances made through the class's
// factory, all released before the module is given back.
class ScriptClassTest : public ModuleTest {
protected:
    // Initialises the module and finds `className` in its table; a fatal
    // failure when either fails. Call from SetUp.
    void SetUpClass(const char* className) {
        ASSERT_TRUE(library);
        ASSERT_EQ(Init(), 1);
        const std::vector<sim::OfferedClass> offered = sim::LoadedModule::Classes(module);
        if (const sim::OfferedClass* found = sim::FindOfferedClass(offered, className)) scriptClass = *found;
        ASSERT_NE(scriptClass.factory, nullptr) << "the module offers no class " << className;
        scripts = std::make_unique<sim::ScriptInstances>(host);
    }
    void TearDown() override {
        scripts.reset();  // releases the instances before the module goes
        ModuleTest::TearDown();
    }

    // The texts of the timeline's events of `kind` ("screen", "monitor"), in order.
    std::vector<std::string> Texts(const char* kind) const {
        std::vector<std::string> texts;
        for (const auto& event : host.timeline.OfKind(kind)) texts.push_back(event.text);
        return texts;
    }

    sim::OfferedClass scriptClass;
    std::unique_ptr<sim::ScriptInstances> scripts;
};

#endif
