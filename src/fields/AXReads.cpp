/*
 * Wraps the provider's single attribute read in three typed readers. Each does one read and
 * returns absent when the read fails or yields another alternative of the value variant. valueText
 * also accepts a number and prints it through decimalText.
 */
#include "fields/AXReads.hpp"

#include "fields/DecimalText.hpp"

namespace penwright::ax_reads {

std::optional<std::string> string(AccessibilityProviding& accessibility, const Element& element,
                                  AXAttribute attribute) {
    auto value = accessibility.attribute(element, attribute);
    auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    // The variant is a local copy, so its string is moved out rather than copied.
    return std::move(*text);
}

std::optional<std::string> valueText(AccessibilityProviding& accessibility, const Element& element,
                                     AXAttribute attribute) {
    auto value = accessibility.attribute(element, attribute);
    if (!value) {
        return std::nullopt;
    }
    if (auto* text = std::get_if<std::string>(&*value)) {
        return std::move(*text);
    }
    if (const auto* number = std::get_if<double>(&*value)) {
        return decimalText(*number);
    }
    return std::nullopt;
}

std::optional<Element> element(AccessibilityProviding& accessibility, const Element& element,
                               AXAttribute attribute) {
    const auto value = accessibility.attribute(element, attribute);
    const auto* found = value ? std::get_if<Element>(&*value) : nullptr;
    // An element alternative that tests false (a null handle) counts as no element, so callers
    // never receive a null handle from here.
    if (found == nullptr || !*found) {
        return std::nullopt;
    }
    return *found;
}

} // namespace penwright::ax_reads
