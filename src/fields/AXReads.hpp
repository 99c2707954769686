#pragma once

#include "platform/Accessibility.hpp"

#include <optional>
#include <string>

// Typed reads of one attribute. A failed read, or a value of another type, is absent.
namespace penwright::ax_reads {

std::optional<std::string> string(AccessibilityProviding& accessibility, const Element& element,
                                  AXAttribute attribute);
// A text, or a number in its shortest decimal form.
std::optional<std::string> valueText(AccessibilityProviding& accessibility, const Element& element,
                                     AXAttribute attribute);
std::optional<Element> element(AccessibilityProviding& accessibility, const Element& element,
                               AXAttribute attribute);

} // namespace penwright::ax_reads
