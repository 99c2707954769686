#include "fields/FieldSemanticDeriver.hpp"

#include "fields/TextClassifier.hpp"

#include <array>
#include <string>

namespace penwright {

FieldType FieldSemanticDeriver::derive(std::optional<std::string_view> label,
                                       std::optional<std::string_view> description,
                                       std::optional<std::string_view> placeholder,
                                       std::optional<std::string_view> context) {
    // A placeholder is usually an example of the wanted value, so it outranks the description.
    for (const auto& text : {label, placeholder, description, context}) {
        if (const auto type = TextClassifier::classifyLabel(text)) {
            return *type;
        }
    }
    std::string combined;
    for (const auto& text : {label, description, placeholder, context}) {
        if (!text) {
            continue;
        }
        const std::string piece = TextClassifier::normalize(*text);
        if (piece.empty()) {
            continue;
        }
        if (!combined.empty()) {
            combined.push_back(' ');
        }
        combined += piece;
    }
    return TextClassifier::classify(combined);
}

} // namespace penwright
