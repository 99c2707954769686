#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// Timing helpers shared by the desktop latency benchmarks.
namespace penwright::desktop_bench {

using SteadyClock = std::chrono::steady_clock;

inline double millisecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

struct Summary {
    double median = 0;
    double p90 = 0;
};

// Median and 90th percentile; zeros when there are no samples.
inline Summary summarize(std::vector<double> samples) {
    if (samples.empty()) {
        return {};
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[(samples.size() * 9) / 10]};
}

} // namespace penwright::desktop_bench
