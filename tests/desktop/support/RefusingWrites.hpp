/*
 * Wraps another accessibility backend. Each method it overrides forwards to the wrapped backend,
 * except setValue, which counts the attempt and fails. isValueSettable still gives the real
 * answer, so the code under test expects a write to work and has to cope when it is refused.
 */
#pragma once

#include "platform/Accessibility.hpp"

namespace penwright::desktop_test {

// The real accessibility backend, except that every direct value write is refused, as by a
// control without an editable-text interface.
class RefusingWrites final : public AccessibilityProviding {
public:
    explicit RefusingWrites(AccessibilityProviding& real) : real_(real) {}

    bool isTrusted() override { return real_.isTrusted(); }
    bool requestTrust() override { return real_.requestTrust(); }
    Element focusedElement() override { return real_.focusedElement(); }
    Element applicationElement(ProcessId pid) override { return real_.applicationElement(pid); }
    std::optional<AttributeValue> attribute(const Element& element,
                                            AXAttribute attribute) override {
        return real_.attribute(element, attribute);
    }
    std::optional<std::size_t> childCount(const Element& element) override {
        return real_.childCount(element);
    }
    Element childAt(const Element& element, std::size_t index) override {
        return real_.childAt(element, index);
    }
    std::optional<std::size_t> indexInParent(const Element& element) override {
        return real_.indexInParent(element);
    }
    std::optional<Rect> frame(const Element& element) override { return real_.frame(element); }
    std::optional<ElementExposure> exposure(const Element& element) override {
        return real_.exposure(element);
    }
    bool isValueSettable(const Element& element) override { return real_.isValueSettable(element); }
    // Nothing reaches the real backend, so the control keeps its value, and the caller gets false
    // as from any failed write.
    bool setValue(const Element&, std::string_view) override {
        ++refusedWrites;
        return false;
    }
    bool focus(const Element& element) override { return real_.focus(element); }
    bool isFocused(const Element& element) override { return real_.isFocused(element); }
    ProcessId processId(const Element& element) override { return real_.processId(element); }
    std::int64_t token(const Element& element) override { return real_.token(element); }

    // Public so a test can check how many writes were tried. It starts at zero and only setValue
    // raises it.
    int refusedWrites = 0;

private:
    // Held by reference, so the wrapped backend must outlive this object.
    AccessibilityProviding& real_;
};

} // namespace penwright::desktop_test
