#pragma once

#include <string>
#include <string_view>

namespace penwright {

// Adds `piece` to a space-separated text: after one space, none at the start. An empty piece
// adds nothing, so pieces that are missing leave no doubled spaces.
inline void appendSpaceSeparated(std::string& joined, std::string_view piece) {
    if (piece.empty()) {
        return;
    }
    if (!joined.empty()) {
        joined.push_back(' ');
    }
    joined.append(piece);
}

} // namespace penwright
