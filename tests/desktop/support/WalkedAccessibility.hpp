#pragma once

#include "fields/AXFocusedFieldInspector.hpp"
#include "platform/Accessibility.hpp"

#include <cstdint>
#include <vector>

namespace penwright::desktop_test {

// Another backend's reads, with its search of an application left out: an inspector on it walks
// every window's tree, as it does where no search is offered. Compared against the searched
// answer, it tells whether the search missed a field.
class WalkedAccessibility final : public AccessibilityProviding {
public:
    explicit WalkedAccessibility(AccessibilityProviding& searched) : searched_(searched) {}

    bool isTrusted() override { return searched_.isTrusted(); }
    bool requestTrust() override { return searched_.requestTrust(); }
    Element focusedElement() override { return searched_.focusedElement(); }
    Element applicationElement(ProcessId pid) override { return searched_.applicationElement(pid); }
    std::optional<AttributeValue> attribute(const Element& element,
                                            AXAttribute attribute) override {
        return searched_.attribute(element, attribute);
    }
    std::optional<std::size_t> childCount(const Element& element) override {
        return searched_.childCount(element);
    }
    Element childAt(const Element& element, std::size_t index) override {
        return searched_.childAt(element, index);
    }
    std::optional<std::size_t> indexInParent(const Element& element) override {
        return searched_.indexInParent(element);
    }
    std::optional<Rect> frame(const Element& element) override { return searched_.frame(element); }
    std::optional<ElementExposure> exposure(const Element& element) override {
        return searched_.exposure(element);
    }
    bool framesAreScreenPositions() override { return searched_.framesAreScreenPositions(); }
    bool isValueSettable(const Element& element) override {
        return searched_.isValueSettable(element);
    }
    bool setValue(const Element& element, std::string_view value) override {
        return searched_.setValue(element, value);
    }
    bool focus(const Element& element) override { return searched_.focus(element); }
    bool isFocused(const Element& element) override { return searched_.isFocused(element); }
    ProcessId processId(const Element& element) override { return searched_.processId(element); }
    std::int64_t token(const Element& element) override { return searched_.token(element); }

private:
    AccessibilityProviding& searched_;
};

// The tokens of the process's fields as `inspector` finds them, in its order.
inline std::vector<std::int64_t> fieldTokens(const AXFocusedFieldInspector& inspector,
                                             ProcessId pid) {
    std::vector<std::int64_t> tokens;
    for (const auto& field : inspector.editableFields(pid, 80)) {
        tokens.push_back(field.elementToken);
    }
    return tokens;
}

// Whether the application answers a search below its focused (else main) window.
inline bool answersSearch(AccessibilityProviding& accessibility, ProcessId pid) {
    const Element application = accessibility.applicationElement(pid);
    auto window = accessibility.attribute(application, AXAttribute::focusedWindow);
    if (!window) {
        window = accessibility.attribute(application, AXAttribute::mainWindow);
    }
    const auto* root = window ? std::get_if<Element>(&*window) : nullptr;
    const std::string_view role = "AXTextField";
    return root != nullptr && accessibility.fieldCandidates(*root, {&role, 1}).has_value();
}

} // namespace penwright::desktop_test
