/*
 * Builds and queries the simulated accessible tree. Each element is made through its
 * SimApplication, which gives it a token from the injected counter. Parents own their children
 * through shared pointers, while children hold their parent only weakly. Detaching walks the
 * subtree and clears each element's application pointer.
 */
#include "platform/sim/SimElement.hpp"

#include "platform/sim/SimApplication.hpp"

#include <charconv>

namespace penwright::sim {

SimElement::SimElement(ElementSpec spec_, SimApplication* application, std::int64_t token)
    : attributes(std::move(spec_)), application_(application), token_(token) {}

std::shared_ptr<SimElement> SimElement::add(ElementSpec childSpec) {
    // Goes through the application so the child gets the next token; this element must not be
    // detached, since application_ is then null.
    auto child = application_->makeElement(std::move(childSpec));
    // A weak link avoids an ownership cycle with children_; weak_from_this needs this element held
    // by a shared_ptr, as makeElement does.
    child->parent_ = weak_from_this();
    children_.push_back(child);
    return child;
}

void SimElement::addMany(const ElementSpec& childSpec, int count) {
    for (int i = 0; i < count; ++i) {
        add(childSpec);
    }
}

std::string SimElement::text() const {
    if (!attributes.value) {
        return {};
    }
    if (const auto* text = std::get_if<std::string>(&*attributes.value)) {
        return *text;
    }
    // Numbers use to_chars' shortest round-trip form: 3.5 gives "3.5" and 42.0 gives "42".
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(*attributes.value));
    return std::string(buffer, result.ptr);
}

void SimElement::detach() {
    application_ = nullptr;
    for (const auto& child : children_) {
        child->detach();
    }
}

SimApplication::SimApplication(RunningApplication info, std::function<std::int64_t()> nextToken)
    : info_(std::move(info)), nextToken_(std::move(nextToken)) {
    element_ = makeElement(
        ElementSpec{.role = "AXApplication", .title = info_.localizedName, .settable = false});
    window_ = element_->add(ElementSpec{.role = "AXWindow",
                                        .title = info_.localizedName,
                                        .frame = Rect{0, 0, 1280, 1024},
                                        .settable = false});
}

std::shared_ptr<SimElement> SimApplication::makeElement(ElementSpec attributes) {
    return std::make_shared<SimElement>(std::move(attributes), this, nextToken_());
}

} // namespace penwright::sim
