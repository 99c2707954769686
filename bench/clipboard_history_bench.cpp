#include "clipboard/ClipboardHistory.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <string>

namespace penwright {
namespace {

constexpr std::size_t historySize = 5'000;
constexpr std::size_t pinnedCount = 25;
const Instant start{760'000'000.0};

std::string copiedText(std::size_t length, std::size_t serial) {
    std::string text;
    while (text.size() < length) {
        text += "Order #A12-345 shipped to 17 Maple Street, Leeds \u2014 call +44 113 496 0000. ";
    }
    text.resize(length);
    return text + " " + std::to_string(serial);
}

ClipboardEntry copyAt(std::string text, Instant at) {
    ClipboardEntry entry;
    entry.id = Uuid::random();
    entry.originalText = std::move(text);
    entry.values = {SemanticValue{Uuid::random(), FieldType::orderNumber, "A12-345", 100},
                    SemanticValue{Uuid::random(), FieldType::phone, "+44 113 496 0000", 100}};
    entry.createdAt = at;
    entry.sourceApplicationName = "Mail";
    entry.sourceBundleIdentifier = "org.example.mail";
    return entry;
}

// A full history, newest first, one copy a minute, a few pins among them, limit set to its size.
AppData fullHistory(std::size_t textLength) {
    AppData data;
    data.onboardingCompleted = true;
    data.settings.retention = RetentionPolicy::monthly;
    data.settings.historyLimit = static_cast<std::int64_t>(historySize);
    for (std::size_t i = 0; i < historySize; ++i) {
        ClipboardEntry entry =
            copyAt(copiedText(textLength, i), start.advanced(-60.0 * static_cast<double>(i)));
        entry.isPinned = i % (historySize / pinnedCount) == 0;
        data.clipboard.push_back(std::move(entry));
    }
    return data;
}

// Each iteration files a new copy into a full history: duplicate scan, grouping, insertion, and the
// retention step that pushes the oldest unpinned entry out.
void BM_CaptureIntoFullHistory(benchmark::State& state) {
    const auto textLength = static_cast<std::size_t>(state.range(0));
    AppData data = fullHistory(textLength);
    ClipboardHistory history(data, [] {});
    Instant now = start;
    std::size_t serial = historySize;
    for (auto _ : state) {
        now = now.advanced(30.0);
        history.capture(copyAt(copiedText(textLength, serial++), now), now);
    }
    benchmark::DoNotOptimize(data.clipboard.data());
    state.counters["entries"] = static_cast<double>(data.clipboard.size());
}
BENCHMARK(BM_CaptureIntoFullHistory)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Copying a pinned text again: the refresh path.
void BM_CapturePinnedAgain(benchmark::State& state) {
    AppData data = fullHistory(60);
    ClipboardHistory history(data, [] {});
    const std::string pinnedText = history.pinnedEntries().back().originalText;
    Instant now = start;
    for (auto _ : state) {
        now = now.advanced(30.0);
        history.capture(copyAt(pinnedText, now), now);
    }
    benchmark::DoNotOptimize(data.clipboard.data());
}
BENCHMARK(BM_CapturePinnedAgain)->Unit(benchmark::kMicrosecond);

// The retention step alone over a full, already ordered history with nothing to remove.
void BM_RetentionOnFullHistory(benchmark::State& state) {
    AppData data = fullHistory(60);
    ClipboardHistory history(data, [] {});
    for (auto _ : state) {
        history.applyRetention(start);
    }
    benchmark::DoNotOptimize(data.clipboard.data());
}
BENCHMARK(BM_RetentionOnFullHistory)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace penwright
