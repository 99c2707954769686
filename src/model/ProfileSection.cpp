/*
 * Maps each profile section to its raw value. The switch covers every case, so the empty result is
 * reached only for a value outside the enumeration.
 */
#include "model/ProfileSection.hpp"

namespace penwright {

std::string_view rawValue(ProfileSection section) {
    switch (section) {
    case ProfileSection::identity:
        return "Identity";
    case ProfileSection::contact:
        return "Contact";
    case ProfileSection::address:
        return "Address";
    case ProfileSection::work:
        return "Work";
    }
    return {};
}

} // namespace penwright
