/*
 * Classifies short texts. Labels are normalised, lowercased and reduced by labelWords, then
 * matched against the ordered label rules, the first match deciding. classify consults the label
 * first and only then runs the value detectors in a fixed order. isSensitive joins two independent
 * tests: a semantic value of a contact type, or a secret keyword in the text. containsAny is the
 * word-bounded matcher that label rules and secret keywords share.
 */
#include "fields/TextClassifier.hpp"

#include "fields/LabelKeywords.hpp"
#include "fields/LabelWords.hpp"
#include "model/UnicodeText.hpp"

#include <algorithm>
#include <array>

namespace penwright {
namespace {

// Values of these kinds are personal contact data: the text holding them is masked.
constexpr std::array sensitiveTypes{
    FieldType::email,   FieldType::secondaryEmail, FieldType::workEmail,
    FieldType::phone,   FieldType::secondaryPhone, FieldType::workPhone,
    FieldType::address, FieldType::addressLine1,
};

// Built once on first call. Multi-word keywords match only when the text separates their words by
// exactly one space, since isSensitive does not collapse white space.
const std::vector<std::string_view>& secretKeywords() {
    static const std::vector<std::string_view> keywords{
        "password",        "passcode",    "one-time code",  "otp",
        "security code",   "credit card", "routing number", "account number",
        "social security", "ssn",
    };
    return keywords;
}

} // namespace

std::string TextClassifier::normalize(std::string_view text) {
    return unicode::collapseWhitespace(text);
}

bool TextClassifier::containsAny(std::string_view lowercasedText,
                                 const std::vector<std::string_view>& keywords) {
    // Equivalent to finding " keyword " in " text ": an occurrence counts only when bounded by
    // spaces or the ends of the text, so punctuation stays part of its word.
    for (const std::string_view keyword : keywords) {
        // An empty keyword would count as a whole word in an empty text or before a leading space,
        // so it is skipped.
        if (keyword.empty()) {
            continue;
        }
        // Searching again from the next position finds a bounded occurrence after an unbounded
        // one: "otp" in "otpx otp" fails at 0 and matches at 5.
        for (auto at = lowercasedText.find(keyword); at != std::string_view::npos;
             at = lowercasedText.find(keyword, at + 1)) {
            const std::size_t end = at + keyword.size();
            const bool startsWord = at == 0 || lowercasedText[at - 1] == ' ';
            const bool endsWord = end == lowercasedText.size() || lowercasedText[end] == ' ';
            if (startsWord && endsWord) {
                return true;
            }
        }
    }
    return false;
}

std::optional<FieldType> TextClassifier::classifyLabel(std::optional<std::string_view> label) {
    if (!label) {
        return std::nullopt;
    }
    // An empty result means nothing usable is left, so there is no opinion rather than a guess.
    const std::string text = labelWords(unicode::lowercased(normalize(*label)));
    if (text.empty()) {
        return std::nullopt;
    }
    // The first rule that matches wins, so the order of labelRules settles labels that hold
    // keywords of several types.
    for (const LabelRule& rule : labelRules()) {
        if (containsAny(text, rule.keywords)) {
            return rule.type;
        }
    }
    // "User name", "Account name": some kind of name, though not a known one.
    const std::string_view view = text;
    // Example: "user name" ends with " name" and gives name; "username" matches neither test.
    if (view == "name" || view.ends_with(" name")) {
        return FieldType::name;
    }
    return std::nullopt;
}

FieldType TextClassifier::classify(std::string_view value, std::optional<std::string_view> hint) {
    const std::string text = normalize(value);
    // A blank value is unknown before its label is looked at, so a label alone never types an
    // empty field.
    if (text.empty()) {
        return FieldType::unknown;
    }
    if (const auto labelled = classifyLabel(hint)) {
        return *labelled;
    }
    // A text that passes several detectors gets the first of them in this order.
    if (isEmail(text)) {
        return FieldType::email;
    }
    if (isPhone(text)) {
        return FieldType::phone;
    }
    if (isURL(text)) {
        return FieldType::website;
    }
    if (isOrderNumber(text)) {
        return FieldType::orderNumber;
    }
    if (isSerialNumber(text)) {
        return FieldType::serialNumber;
    }
    if (isAddress(text)) {
        return FieldType::address;
    }
    if (isCompany(text)) {
        return FieldType::company;
    }
    if (isName(text)) {
        return FieldType::name;
    }
    return FieldType::unknown;
}

bool TextClassifier::isSensitive(std::string_view text, const std::vector<SemanticValue>& values) {
    // Any value of a listed contact type masks the text whatever the text says.
    const bool holdsContactData = std::any_of(values.begin(), values.end(), [](const auto& value) {
        return std::find(sensitiveTypes.begin(), sensitiveTypes.end(), value.type) !=
               sensitiveTypes.end();
    });
    // The text is deliberately not normalised: only space-separated words count as keywords.
    return holdsContactData || containsAny(unicode::lowercased(text), secretKeywords());
}

} // namespace penwright
