// Replays, in the ordinary build, every seed of the fuzz corpus and every
// input a fuzzer once failed on (tests/fuzz/corpus/<target>/ and
// tests/fuzz/regressions/<target>/) through the same property checks the
// fuzz targets run, so a fixed fault stays fixed without libFuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/fuzz_checks.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(__FILE__).parent_path() / "fuzz";

TEST(FuzzReplay, EverySeedAndFoundInputKeepsItsProperties) {
    int replayed = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path root = kFuzzDir / kind;
        if (!fs::exists(root)) continue;
        for (const auto& targetDir : fs::directory_iterator(root)) {
            if (!targetDir.is_directory()) continue;
            const std::string target = targetDir.path().filename().string();
            fuzzcheck::tCheck check = fuzzcheck::CheckNamed(target);
            ASSERT_NE(check, nullptr) << "no check for " << targetDir.path();
            for (const auto& file : fs::directory_iterator(targetDir.path())) {
                if (!file.is_regular_file() || file.path().filename().string()[0] == '.') continue;
                std::ifstream in(file.path(), std::ios::binary);
                const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                const std::string problems = check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
                EXPECT_EQ(problems, "") << file.path();
                ++replayed;
            }
        }
    }
    EXPECT_GT(replayed, 0) << "no seeds found under " << kFuzzDir;
}

}  // namespace
