#include "clipboard/ClipboardParser.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace penwright {
namespace {

std::optional<ClipboardEntry> parse(const std::string& text) {
    return ClipboardParser::parse(text, std::nullopt, std::nullopt, std::nullopt, Instant{});
}

void runParse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto entry = parse(text);
        benchmark::DoNotOptimize(entry);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

// A contact block as copied from an e-mail signature.
void BM_ParseShortCopy(benchmark::State& state) {
    runParse(state, "Jane Doe\nAcme Inc.\nEmail: jane.doe@example.com\nPhone: +1 (555) 123-4567\n"
                    "17B Maple Street, Leeds");
}
BENCHMARK(BM_ParseShortCopy)->Unit(benchmark::kMicrosecond);

void BM_ParseSingleValue(benchmark::State& state) {
    runParse(state, "jane.doe@example.com");
}
BENCHMARK(BM_ParseSingleValue)->Unit(benchmark::kMicrosecond);

// About 200 KB of mixed prose, labelled lines and tables; only the head is examined.
std::string largeText() {
    const std::string block =
        "Thanks for your order. Order #A12345 shipped today; track it at "
        "https://shipping.example.com/track?id=A12345 or reply to support@example.com.\n"
        "Name\tEmail\tPhone\nJane Doe\tjane@example.com\t555-1234\n"
        "Serial: SN X7Q2M9KD41LP\n"
        "Notes: the caf\xC3\xA9 on 12 Rue de l\xE2\x80\x99\xC3\x89glise opens at 08:30 "
        "\xE2\x80\x94 bring the receipt.\r\n\r\n";
    std::string text;
    while (text.size() < 200 * 1024) {
        text += block;
    }
    return text;
}

void BM_ParseLargeText(benchmark::State& state) {
    runParse(state, largeText());
}
BENCHMARK(BM_ParseLargeText)->Unit(benchmark::kMicrosecond);

// One 200 KB line without white space holding an "@": a long run of address characters, which
// the e-mail scan must not retry from every position.
void BM_ParseLongWordWithAt(benchmark::State& state) {
    std::string text(200 * 1024, 'x');
    text[8000] = '@';
    runParse(state, text);
}
BENCHMARK(BM_ParseLongWordWithAt)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace penwright
