/*
 * Gives each profile kind its stored text and icon symbol; any value other than personal is
 * treated as work.
 */
#include "model/ProfileKind.hpp"

namespace penwright {

std::string_view rawValue(ProfileKind kind) {
    return kind == ProfileKind::personal ? "Personal" : "Work";
}

std::string_view systemImage(ProfileKind kind) {
    return kind == ProfileKind::personal ? "person.crop.circle" : "briefcase";
}

} // namespace penwright
