// libFuzzer target: the PE reader on any bytes (headers, exports, relocations,
// imports, TLS, the version resource).
// Any violated property (tests/support/fuzz_checks.h) is printed and ends
// the run as a crash, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/support/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problems = fuzzcheck::PeReader(data, size);
    if (!problems.empty()) {
        std::fprintf(stderr, "pe_reader: property violated:\n%s", problems.c_str());
        std::abort();
    }
    return 0;
}
