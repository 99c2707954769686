#include "fields/FieldSemanticDeriver.hpp"
#include "fields/TextClassifier.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <string_view>

namespace {

using penwright::FieldSemanticDeriver;
using penwright::TextClassifier;

// A label the keyword rules decide at once.
void deriveLabelled(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            FieldSemanticDeriver::derive("Email address", "Where we send the receipt", {}, {}));
    }
}
BENCHMARK(deriveLabelled);

// A label late in the rules, with a placeholder that decides.
void derivePlaceholder(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            FieldSemanticDeriver::derive("Details", "Optional", "Date of birth", "Step 2 of 3"));
    }
}
BENCHMARK(derivePlaceholder);

// No keyword anywhere: every rule runs on every input, then the value detectors.
void deriveUnclassified(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(FieldSemanticDeriver::derive(
            "Notes", "Anything else we should know", "Type here", "Delivery instructions"));
    }
}
BENCHMARK(deriveUnclassified);

constexpr std::array<std::string_view, 8> typicalValues{
    "jane.doe@example.com",
    "+1 (555) 123-4567",
    "https://www.example.com/about",
    "ORD-2024-0001",
    "X7Q2M9KD41LP",
    "17B Maple Street, Leeds",
    "Acme Inc.",
    "Jane Doe",
};

// One call per detector outcome, cycling through typical copied values.
void classifyTypicalValues(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextClassifier::classify(typicalValues[i]));
        i = (i + 1) % typicalValues.size();
    }
}
BENCHMARK(classifyTypicalValues);

// A text no detector accepts: the most work classify does.
void classifyUnknown(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            TextClassifier::classify("Thanks for your message, see you on Monday!"));
    }
}
BENCHMARK(classifyUnknown);

void classifyWithHint(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextClassifier::classify("123-456", "Order number"));
    }
}
BENCHMARK(classifyWithHint);

} // namespace
