// The clipboard parser, on any copied bytes. The first input byte chooses the shape: odd, the
// rest is cut at NUL bytes into text, rich text and source application name; even, the rest is
// the copied text. Whatever it keeps is stored in the vault, so it must be UTF-8 and survive
// the stored form.
#include "FuzzInput.hpp"
#include "clipboard/ClipboardParser.hpp"
#include "model/UnicodeText.hpp"
#include "model/json/AppDataJson.hpp"

using namespace penwright;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest = fuzz::textOf(data + 1, size - 1);
    std::string text(rest);
    std::optional<std::vector<std::uint8_t>> richText;
    std::optional<std::string> source;
    if ((data[0] & 1) != 0) {
        auto parts = fuzz::partsOf(rest);
        text = parts[0];
        if (parts.size() > 1) {
            richText.emplace(parts[1].begin(), parts[1].end());
        }
        if (parts.size() > 2) {
            source = parts[2];
        }
    }
    const Instant createdAt{700000000.0};
    const auto entry = ClipboardParser::parse(text, richText, source, std::nullopt, createdAt);
    if (!entry) {
        return 0;
    }
    fuzz::check(!entry->values.empty(), "an entry holds at least one value");
    fuzz::check(entry->originalText.size() <= ClipboardParser::maxKeptBytes,
                "the kept text is within its limit");
    fuzz::check(unicode::isValidUtf8(entry->originalText), "the kept text is UTF-8");
    for (const SemanticValue& value : entry->values) {
        fuzz::check(unicode::isValidUtf8(value.value), "every value is UTF-8");
    }

    AppData stored = AppData::makeNew(createdAt);
    stored.clipboard.push_back(*entry);
    const auto reloaded = json::decodeAppData(json::encodeAppData(stored), createdAt);
    fuzz::check(reloaded.hasValue() && *reloaded == stored, "the entry survives the vault");
    return 0;
}
