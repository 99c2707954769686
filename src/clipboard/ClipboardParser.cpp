#include "clipboard/ClipboardParser.hpp"

#include "clipboard/LabelledLine.hpp"
#include "clipboard/TextLimits.hpp"
#include "clipboard/TextLines.hpp"
#include "clipboard/UniqueValueList.hpp"
#include "clipboard/ValueScans.hpp"
#include "fields/TextClassifier.hpp"
#include "model/UnicodeText.hpp"

#include <algorithm>

namespace penwright {
namespace {

using clipboard::UniqueValueList;
using Cells = std::vector<std::string_view>;

bool isLabel(std::string_view text) {
    return TextClassifier::classifyLabel(text).has_value();
}

// Consent and unknown values are never offered for filling, so they are not kept.
bool isKeptType(FieldType type) {
    return type != FieldType::consent && type != FieldType::unknown;
}

void add(UniqueValueList& values, FieldType type, std::string text) {
    values.appendUnique(type, std::move(text), ClipboardParser::recognisedConfidence);
}

// A header row and one data row copied from a spreadsheet: each header cell is the hint for the
// cell below it.
void readTable(const std::vector<Cells>& lines, UniqueValueList& values) {
    if (lines.size() < 2) {
        return;
    }
    const Cells& header = lines[0];
    const Cells& row = lines[1];
    if (header.size() != row.size() || header.size() < 2 ||
        std::none_of(header.begin(), header.end(), isLabel)) {
        return;
    }
    for (std::size_t i = 0; i < header.size(); ++i) {
        const FieldType type = TextClassifier::classify(row[i], header[i]);
        if (isKeptType(type)) {
            add(values, type, std::string(row[i]));
        }
    }
}

// "Label<TAB>value<TAB>label<TAB>value…"; true when some labelled pair gave a value.
bool readPairs(const Cells& cells, UniqueValueList& values) {
    if (cells.size() < 2 || cells.size() % 2 != 0) {
        return false;
    }
    bool found = false;
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        // A cell "Email: jane@example.com" names a kind too, but holds its own value.
        if (!isLabel(cells[i]) || clipboard::splitLabelledLine(cells[i]).label) {
            continue;
        }
        const FieldType type = TextClassifier::classify(cells[i + 1], cells[i]);
        if (isKeptType(type)) {
            add(values, type, std::string(cells[i + 1]));
            found = true;
        }
    }
    return found;
}

void readLine(std::string_view line, const Cells& cells, UniqueValueList& values) {
    if (readPairs(cells, values)) {
        return;
    }
    auto [label, value] = clipboard::splitLabelledLine(line);
    const FieldType type = TextClassifier::classify(value, label);
    if (isKeptType(type)) {
        add(values, type, std::move(value));
    }
}

// The first lines of the head, each cut to its character limit and trimmed; empty ones dropped
// after counting.
std::vector<std::string> examinedLines(std::string_view head, clipboard::GraphemePrefix& prefix) {
    std::vector<std::string> lines;
    for (const std::string_view piece :
         clipboard::splitAtNewlines(head, ClipboardParser::maxLines)) {
        std::string line = unicode::trimmed(prefix(piece, ClipboardParser::maxLineCharacters));
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

} // namespace

std::optional<ClipboardEntry>
ClipboardParser::parse(std::string_view text, std::optional<std::vector<std::uint8_t>> richText,
                       std::optional<std::string> sourceApplicationName,
                       std::optional<std::string> sourceBundleIdentifier, Instant createdAt) {
    bool wasTruncated = false;
    std::string originalText;
    {
        auto limited = clipboard::limitedToBytes(text, maxKeptBytes);
        wasTruncated = limited.wasTruncated;
        originalText = unicode::trimmed(limited.text);
    }
    if (originalText.empty()) {
        return std::nullopt;
    }

    clipboard::GraphemePrefix prefix;
    const std::string_view head = prefix(originalText, maxHeadCharacters);
    const std::vector<std::string> lines = examinedLines(head, prefix);
    std::vector<Cells> cells;
    cells.reserve(lines.size());
    for (const std::string& line : lines) {
        cells.push_back(clipboard::splitCells(line));
    }

    UniqueValueList values;
    readTable(cells, values);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        readLine(lines[i], cells[i], values);
    }
    for (auto& [type, match] : clipboard::scanValues(head)) {
        add(values, type, std::move(match));
    }
    if (values.empty()) {
        std::string fallback = TextClassifier::normalize(prefix(head, maxFallbackCharacters));
        const FieldType type = TextClassifier::classify(fallback);
        values.append({Uuid::random(), type, std::move(fallback),
                       type == FieldType::unknown ? unrecognisedConfidence : recognisedConfidence});
    }

    ClipboardEntry entry;
    entry.id = Uuid::random();
    entry.isSensitive = TextClassifier::isSensitive(head, values.values());
    entry.originalText = std::move(originalText);
    entry.richText = std::move(richText);
    entry.values = std::move(values).take();
    entry.createdAt = createdAt;
    // Window classes and process names are whatever bytes the other program set; the vault's
    // JSON holds only UTF-8, so they are repaired like the text.
    auto repaired = [](std::optional<std::string> name) -> std::optional<std::string> {
        return name ? std::optional(clipboard::repairedUtf8(*name)) : std::nullopt;
    };
    entry.sourceApplicationName = repaired(std::move(sourceApplicationName));
    entry.sourceBundleIdentifier = repaired(std::move(sourceBundleIdentifier));
    entry.wasTruncated = wasTruncated;
    return entry;
}

} // namespace penwright
