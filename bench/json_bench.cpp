/*
 * Times encoding sample AppData of 500 and 5000 entries to JSON and decoding that JSON back,
 * reporting throughput in bytes of JSON per iteration.
 */
#include "SampleAppData.hpp"
#include "model/json/AppDataJson.hpp"

#include <benchmark/benchmark.h>

namespace penwright {
namespace {

void BM_EncodeAppData(benchmark::State& state) {
    const AppData data = bench::sampleAppData(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string json = json::encodeAppData(data);
        bytes = json.size();
        benchmark::DoNotOptimize(json.data());
    }
    // `bytes` comes from the last iteration; the same data is encoded every time, so every
    // iteration has the same size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeAppData)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_DecodeAppData(benchmark::State& state) {
    const std::string json =
        json::encodeAppData(bench::sampleAppData(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        auto decoded = json::decodeAppData(json, Instant{});
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_DecodeAppData)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace penwright
