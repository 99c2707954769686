/*
 * Derives a field type in two passes. First, each text alone is checked against the keyword label
 * rules in a fixed precedence, and the first answer wins. Only when none of them names a kind are
 * all texts normalized, joined with spaces and handed to the general classifier. derive wraps its
 * single context into a one-piece list for deriveFromPieces.
 */
#include "fields/FieldSemanticDeriver.hpp"

#include "fields/TextClassifier.hpp"

#include <string>

namespace penwright {
namespace {

// Adds a normalized piece after a single space separator. Pieces that normalize to empty add
// nothing, so the joined text never holds double or leading spaces.
void appendNormalized(std::string& combined, std::string_view text) {
    const std::string piece = TextClassifier::normalize(text);
    if (piece.empty()) {
        return;
    }
    if (!combined.empty()) {
        combined.push_back(' ');
    }
    combined += piece;
}

} // namespace

FieldType FieldSemanticDeriver::derive(std::optional<std::string_view> label,
                                       std::optional<std::string_view> description,
                                       std::optional<std::string_view> placeholder,
                                       std::optional<std::string_view> context) {
    std::vector<std::string_view> pieces;
    if (context) {
        pieces.push_back(*context);
    }
    return deriveFromPieces(label, description, placeholder, pieces);
}

FieldType FieldSemanticDeriver::deriveFromPieces(std::optional<std::string_view> label,
                                                 std::optional<std::string_view> description,
                                                 std::optional<std::string_view> placeholder,
                                                 const std::vector<std::string_view>& context) {
    // A placeholder is usually an example of the wanted value, so it outranks the description.
    for (const auto& text : {label, placeholder, description}) {
        if (const auto type = TextClassifier::classifyLabel(text)) {
            return *type;
        }
    }
    // Context pieces are asked one at a time in their given order, and only after all of the
    // field's own texts.
    for (const std::string_view text : context) {
        if (const auto type = TextClassifier::classifyLabel(text)) {
            return *type;
        }
    }
    std::string combined;
    // The joined text keeps the order label, description, placeholder, unlike the keyword pass
    // above, which asks the placeholder before the description.
    for (const auto& text : {label, description, placeholder}) {
        if (text) {
            appendNormalized(combined, *text);
        }
    }
    for (const std::string_view text : context) {
        appendNormalized(combined, text);
    }
    return TextClassifier::classify(combined);
}

} // namespace penwright
