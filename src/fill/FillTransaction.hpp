#pragma once

#include "model/Instant.hpp"
#include "model/Uuid.hpp"
#include "platform/Accessibility.hpp"

#include <string>
#include <vector>

namespace penwright {

// One written control and what it held before.
struct FillChange {
    Element element;
    std::string previousValue; // "" when the control had none
};

// The last successful fill, for undo; never empty.
struct FillTransaction {
    Uuid id;
    Instant timestamp;
    std::vector<FillChange> changes; // in the order written
};

} // namespace penwright
