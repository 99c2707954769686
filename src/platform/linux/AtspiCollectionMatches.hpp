#pragma once

#include <atspi/atspi.h>
#include <optional>
#include <vector>

namespace penwright::linux_platform::atspi_collection {

// A rule matching every object that has `state`; the caller unrefs it.
AtspiMatchRule* stateRule(AtspiStateType state);

// One GetMatches request over the whole tree below `collection`, in tree order: the matches,
// each a reference the caller takes over; absent when the request failed.
std::optional<std::vector<AtspiAccessible*>> matches(AtspiCollection* collection,
                                                     AtspiMatchRule* rule);

} // namespace penwright::linux_platform::atspi_collection
