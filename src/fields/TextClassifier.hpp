#pragma once

#include "model/FieldType.hpp"
#include "model/SemanticValue.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penwright {

// Turns short texts into a FieldType: keyword rules for labels, detectors for values, and the
// sensitivity test. Pure and thread-safe; every pattern is compiled once.
class TextClassifier {
public:
    TextClassifier() = delete;

    // No-break spaces become spaces, white space collapses to single spaces, ends trimmed.
    static std::string normalize(std::string_view text);

    // The type a label names, or no opinion (never `unknown`).
    static std::optional<FieldType> classifyLabel(std::optional<std::string_view> label);

    // The type of a value, using its label first when that names one; `unknown` otherwise.
    static FieldType classify(std::string_view value,
                              std::optional<std::string_view> hint = std::nullopt);

    // Whether a copied text must be masked: it holds contact data or mentions a secret.
    static bool isSensitive(std::string_view text, const std::vector<SemanticValue>& values);

private:
    static bool containsAny(std::string_view lowercasedText,
                            const std::vector<std::string_view>& keywords);
    static bool isEmail(std::string_view text);
    static bool isPhone(std::string_view text);
    static bool isURL(std::string_view text);
    static bool isOrderNumber(std::string_view text);
    static bool isSerialNumber(std::string_view text);
    static bool isAddress(std::string_view text);
    static bool isCompany(std::string_view text);
    static bool isName(std::string_view text);
};

} // namespace penwright
