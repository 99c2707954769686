/*
 * Implements a lazily read child list. The count is read once at construction, and each index's
 * child is read on first access and cached in a map keyed by index, so later lookups of that index
 * cost no further calls.
 */
#include "fields/ChildList.hpp"

#include <utility>

namespace penwright {

ChildList::ChildList(AccessibilityProviding& accessibility, Element parent)
    : accessibility_(accessibility), parent_(std::move(parent)),
      count_(accessibility_.childCount(parent_)) {}

const Element& ChildList::operator[](std::size_t index) {
    // Out-of-range reads return a reference to one shared static null handle, which stays valid
    // after the call.
    static const Element none;
    if (index >= size()) {
        return none;
    }
    // try_emplace inserts a default entry only the first time an index is asked for; the child is
    // read from the provider only then.
    const auto [at, added] = read_.try_emplace(index);
    if (added) {
        at->second = accessibility_.childAt(parent_, index);
    }
    return at->second;
}

std::optional<std::size_t> ChildList::indexOf(const Element& element) {
    const auto index = accessibility_.indexInParent(element);
    if (!index || *index >= size()) {
        return std::nullopt;
    }
    const Element& there = (*this)[*index];
    // Backends hand out a new handle on every read: the token tells the same control.
    if (!there ||
        (there != element && accessibility_.token(there) != accessibility_.token(element))) {
        return std::nullopt;
    }
    return index;
}

} // namespace penwright
