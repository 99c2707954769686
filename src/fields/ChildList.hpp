#pragma once

#include "platform/Accessibility.hpp"

#include <cstddef>
#include <map>
#include <optional>

namespace penwright {

// A parent's children, each read on first use and at most once: a label search looks at a few
// places of a list that may be hundreds long, and every read is a call to another process.
class ChildList {
public:
    // Reads the number of children.
    ChildList(AccessibilityProviding& accessibility, Element parent);

    // The number of children could be read.
    bool isReadable() const { return count_.has_value(); }
    // 0 when unreadable.
    std::size_t size() const { return count_.value_or(0); }
    // Null when out of range or unreadable.
    const Element& operator[](std::size_t index);
    // Where `element` stands in this list: the place it reports, when the child read there is
    // the same control.
    std::optional<std::size_t> indexOf(const Element& element);

private:
    AccessibilityProviding& accessibility_;
    Element parent_;
    std::optional<std::size_t> count_;
    std::map<std::size_t, Element> read_;
};

} // namespace penwright
