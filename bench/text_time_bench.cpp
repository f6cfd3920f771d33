// The display-time rule on 1 KB of text against one strlen of it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench_support.h"
#include "lib/text/text_output.h"

namespace {

const std::string& KilobyteOfText() {
    static const std::string text = [] {
        std::string words;
        const char* pool[] = {"the", "quick", "lever", "opens", "a", "door", "to", "vault", "beyond"};
        for (size_t i = 0; words.size() < 1024; ++i) {
            words += pool[i % 9];
            words += (i % 7 == 6) ? "\n" : " ";
        }
        words.resize(1024);
        return words;
    }();
    return text;
}

void BM_CalcTextTime_1KB(benchmark::State& state) {
    const char* text = KilobyteOfText().c_str();
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(CalcTextTime(text, kTextTimePerWord));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_CalcTextTime_1KB);

void BM_Reference_Strlen_1KB(benchmark::State& state) {
    const char* text = KilobyteOfText().c_str();
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(std::strlen(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_Reference_Strlen_1KB);

const bool kRegistered = [] {
    // No goal for this pair: a word-counting pass cannot match a vectorised
    // strlen; the factor is shown to catch a slide into several passes.
    bench::AddComparison(
        {"CalcTextTime on 1 KB vs strlen", "BM_CalcTextTime_1KB", "BM_Reference_Strlen_1KB", 0, false});
    return true;
}();

}  // namespace
