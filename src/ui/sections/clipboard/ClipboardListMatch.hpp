#pragma once

#include "model/Uuid.hpp"

#include <cstddef>
#include <limits>
#include <vector>

namespace penwright::ui {

// Marks a new entry that continues none of the old ones.
inline constexpr std::size_t noEarlierEntry = std::numeric_limits<std::size_t>::max();

// How the next version of a list of entries continues the last one: for each entry of `after`,
// the position in `before` of the same entry (same id), or noEarlierEntry. The kept positions
// rise, so the old entries not named were removed and the new ones not matched were inserted;
// an entry that moved counts as removed and inserted again, the nearer side of a swap staying in
// place. Only equal ids are paired, so the answer holds even if an id repeats.
std::vector<std::size_t> matchInOrder(const std::vector<Uuid>& before,
                                      const std::vector<Uuid>& after);

} // namespace penwright::ui
