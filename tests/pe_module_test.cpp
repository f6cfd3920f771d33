// The shipped file, build/win32/Brackle.osm, in the simulated host's PE
// loader (linux32 only): where it is mapped, what it asks of the simulated
// Windows, how wrong files are refused. ctest runs this suite once, in
// linux32, with BRACKLE_TEST_PE_MODULE naming the DLL (osm.at_base.PeModule);
// run by hand without it, there is nothing to load and the suite is skipped.
// The reader's own tests, on small DLLs of their own, are in pe_reader_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/loader.h"
#include "sim/pe/format/version_resource.h"
#include "sim/script_instances.h"

namespace {

std::string PeModulePath() {
    const char* path = std::getenv("BRACKLE_TEST_PE_MODULE");
    return path != nullptr ? path : "";
}

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PeModule : public ::testing::Test {
protected:
    void SetUp() override {
        path = PeModulePath();
        if (path.empty()) GTEST_SKIP() << "BRACKLE_TEST_PE_MODULE is not set: no PE module to load";
        bytes = ReadAll(path);
        ASSERT_GT(bytes.size(), 1024u) << "the DLL is missing or empty: " << path;
    }

    // Writes `content` to a scratch file and tries to load it.
    std::string LoadError(const std::vector<char>& content, const std::string& name) {
        const std::string scratch = ::testing::TempDir() + name;
        {
            std::ofstream out(scratch, std::ios::binary);
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
        }
        std::string error;
        auto loaded = sim::LoadedModule::Open(scratch, &error);
        std::remove(scratch.c_str());
        EXPECT_EQ(loaded, nullptr) << name;
        return error;
    }

    // Loads, initialises, makes a script and delivers "Sim" to it; returns
    // the monitor lines.
    std::string RunDifficulty(const sim::ProcessSettings& options, bool questServiceMissing) {
        sim::SimHost host;
        if (questServiceMissing) host.faults.missing.insert("IQuestSrv");
        host.world.quests["DebugDifficulty"] = 1;
        std::string error;
        auto library = sim::LoadedModule::Open(path, &error, options);
        if (!library) {
            ADD_FAILURE() << error;
            return "";
        }
        IScriptModule* module = nullptr;
        EXPECT_EQ(library->Init(host, "Brackle", &module), 1);
        {
            sim::ScriptInstances scripts(host);
            for (const sim::OfferedClass& offered : sim::LoadedModule::Classes(module)) {
                if (offered.className == "KRDifficultyDebug") scripts.Create(offered, 12);
            }
            sim::Message message = sim::Message::Sim(true, 12);
            EXPECT_EQ(scripts.Deliver(message).size(), 1u);
        }
        while (module != nullptr && module->Release() != 0) {
        }
        library.reset();
        EXPECT_TRUE(host.ledger.Balanced()) << host.ledger.Report();
        std::string monitor;
        for (const auto& event : host.timeline.OfKind("monitor")) monitor += event.text;
        return monitor;
    }

    std::string path;
    std::vector<char> bytes;
};

TEST_F(PeModule, LoadsAtItsPreferredBaseAndAwayFromIt) {
    std::string error;
    auto atBase = sim::LoadedModule::Open(path, &error);
    ASSERT_TRUE(atBase) << error;
    EXPECT_TRUE(atBase->IsPe());
    EXPECT_EQ(atBase->PeBase(), atBase->PePreferredBase());
    atBase.reset();

    sim::ProcessSettings away;
    away.awayFromBase = true;
    auto moved = sim::LoadedModule::Open(path, &error, away);
    ASSERT_TRUE(moved) << error;
    EXPECT_NE(moved->PeBase(), moved->PePreferredBase());
    sim::SimHost host;
    IScriptModule* module = nullptr;
    ASSERT_EQ(moved->Init(host, "Brackle", &module), 1);
    EXPECT_STREQ(module->GetName(), "Brackle");
    EXPECT_EQ(sim::LoadedModule::Classes(module).size(), 1u);
    EXPECT_EQ(module->Release(), 0u);
}

TEST_F(PeModule, CurrentWindowsNeedsNoCompanionLibrary) {
    RunDifficulty(sim::ProcessSettings(), false);
    EXPECT_TRUE(sim::LoadedModule::LastPeRecord().loadLibrary.empty());
}

TEST_F(PeModule, OldWindowsMakesTheEntryPointLoadItsCompanionLibrary) {
    sim::ProcessSettings old;
    old.oldWindows = true;
    RunDifficulty(old, false);
    // ZR4.OSL cannot be loaded here, so the entry point falls back to the
    // module's own name.
    EXPECT_EQ(sim::LoadedModule::LastPeRecord().loadLibrary, (std::vector<std::string>{"ZR4.OSL", "Brackle"}));
}

TEST_F(PeModule, ExceptionsAreCaughtAlsoWhenTheProcessHoldsTheSharedGccRuntime) {
    const std::string expected = "KRDifficultyDebug #12: Exception caught: \ninterface not available (IQuestSrv)\n";
    EXPECT_EQ(RunDifficulty(sim::ProcessSettings(), true), expected);
    EXPECT_EQ(sim::LoadedModule::LastPeRecord().sharedRegisterFrameInfo, 0);

    sim::ProcessSettings shared;
    shared.sharedGccRuntime = true;
    EXPECT_EQ(RunDifficulty(shared, true), expected);
    // The start-up registered the tables with the shared runtime, and the
    // unload removed them there, as with a real one.
    const sim::ProcessLog record = sim::LoadedModule::LastPeRecord();
    EXPECT_EQ(record.sharedRegisterFrameInfo, 1);
    EXPECT_EQ(record.sharedDeregisterFrameInfo, 1);
    EXPECT_EQ(record.loadLibrary, std::vector<std::string>{"libgcc_s_dw2-1.dll"});
}

TEST_F(PeModule, WrongFilesAreRefusedWithAReason) {
    EXPECT_NE(LoadError({'M', 'Z', 'n', 'o', 't'}, "short.osm").find("not a PE file"), std::string::npos);

    std::vector<char> truncated(bytes.begin(), bytes.begin() + 2048);
    EXPECT_NE(LoadError(truncated, "truncated.osm").find("truncated PE file"), std::string::npos);

    // The optional header's magic says PE32+.
    std::vector<char> wide = bytes;
    const uint32_t pe = static_cast<uint8_t>(wide[0x3c]) | (static_cast<uint8_t>(wide[0x3d]) << 8);
    wide[pe + 24] = 0x0b;
    wide[pe + 25] = 0x02;
    EXPECT_NE(LoadError(wide, "wide.osm").find("64-bit PE file"), std::string::npos);

    // The export renamed.
    std::vector<char> renamed = bytes;
    const std::string name = "ScriptModuleInit";
    auto at = std::search(renamed.begin(), renamed.end(), name.begin(), name.end());
    ASSERT_NE(at, renamed.end());
    at[name.size() - 1] = 'X';
    EXPECT_NE(LoadError(renamed, "renamed.osm").find("does not export ScriptModuleInit"), std::string::npos);
}

// The version brackle-sim prints for a PE module is the one the build wrote
// into its resource; a damaged copy gives no version, never a wrong one.
TEST_F(PeModule, VersionResourceReadsAsTheProjectVersion) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(pe::ReadFileVersion(path), BRACKLE_PROJECT_VERSION);
    EXPECT_EQ(pe::ReadFileVersion(data, bytes.size()), BRACKLE_PROJECT_VERSION);
    for (std::size_t cut = 0; cut < bytes.size(); cut += bytes.size() / 64 + 1) {
        const std::string version = pe::ReadFileVersion(data, cut);
        EXPECT_TRUE(version.empty() || version == BRACKLE_PROJECT_VERSION) << "first " << cut << " bytes: " << version;
    }
}

}  // namespace
