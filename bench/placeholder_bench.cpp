/*
 * Times generating one random Uuid per benchmark iteration.
 */
#include "model/Uuid.hpp"

#include <benchmark/benchmark.h>

static void BM_UuidRandom(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(penwright::Uuid::random());
    }
}
BENCHMARK(BM_UuidRandom);
