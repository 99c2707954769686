#pragma once

#include "platform/Accessibility.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace penwright {

// Elements found under `root` by a search, put in the order a breadth-first walk from `root`
// meets them, by their places in the tree (each one's index among its parent's children, up to
// `root`). The walk's bound holds: an element lying beyond the first `maxChildren` children of
// any of its ancestors is left out, as the walk never reaches it; so are `root` itself and
// repeats. Absent when a place cannot be read, or leads up to something other than `root`, or
// lies deeper than `maxDepth`: the search's answer cannot be placed then.
std::optional<std::vector<Element>>
breadthFirstOrder(AccessibilityProviding& accessibility, const Element& root,
                  const std::vector<Element>& found, std::size_t maxChildren, std::size_t maxDepth);

} // namespace penwright
