#include "clipboard/LabelledLine.hpp"

#include "fields/TextClassifier.hpp"
#include "model/UnicodeText.hpp"

#include <array>

namespace penwright::clipboard {
namespace {

struct TwoPieces {
    std::string_view first;
    std::string_view second;
};

// Splits at the first separator that follows some text: separators at the very start are
// skipped, and an empty remainder means there is only one piece.
std::optional<TwoPieces> splitOnce(std::string_view line, char separator) {
    std::size_t start = 0;
    while (start < line.size() && line[start] == separator) {
        ++start;
    }
    const auto at = line.find(separator, start);
    if (at == std::string_view::npos || at + 1 == line.size()) {
        return std::nullopt;
    }
    return TwoPieces{line.substr(start, at - start), line.substr(at + 1)};
}

} // namespace

LabelledLine splitLabelledLine(std::string_view line) {
    for (const char separator : std::array{':', '\t', '='}) {
        const auto pieces = splitOnce(line, separator);
        if (!pieces) {
            continue;
        }
        std::string label = unicode::trimmed(pieces->first);
        std::string value = unicode::trimmed(pieces->second);
        if (!value.empty() && TextClassifier::classifyLabel(label)) {
            return {std::move(label), std::move(value)};
        }
    }
    return {std::nullopt, std::string(line)};
}

} // namespace penwright::clipboard
