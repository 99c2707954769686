/*
 * Times ranking candidates over 500 sample entries for the email and order-number field types,
 * labelling each run with the type's raw value.
 */
#include "SampleAppData.hpp"
#include "fill/CandidateRanker.hpp"

#include <benchmark/benchmark.h>

namespace penwright {
namespace {

void BM_RankCandidates(benchmark::State& state) {
    AppData data = bench::sampleAppData(500);
    // Profile 1 gets profile 0's values, so the ranker sees the same values in two profiles.
    data.profiles[1].values = data.profiles[0].values;
    const auto type = static_cast<FieldType>(state.range(0));
    const Instant now{700000400.0};
    for (auto _ : state) {
        auto ranked = CandidateRanker::rankedCandidates(type, data.profiles, data.activeProfileID,
                                                        data.clipboard, now);
        benchmark::DoNotOptimize(ranked);
    }
    state.SetLabel(std::string(rawValue(type)));
}
BENCHMARK(BM_RankCandidates)
    ->Arg(static_cast<int>(FieldType::email))
    ->Arg(static_cast<int>(FieldType::orderNumber))
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace penwright
