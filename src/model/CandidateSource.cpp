/*
 * Maps each candidate source to its stored text and to the icon symbol name shown beside it. Both
 * switches cover every case, so the empty result is reached only for a value outside the
 * enumeration.
 */
#include "model/CandidateSource.hpp"

namespace penwright {

std::string_view rawValue(CandidateSource source) {
    switch (source) {
    case CandidateSource::profile:
        return "Profile";
    case CandidateSource::clipboard:
        return "Clipboard";
    case CandidateSource::pinned:
        return "Pinned";
    }
    return {};
}

std::string_view systemImage(CandidateSource source) {
    switch (source) {
    case CandidateSource::profile:
        return "person.crop.rectangle.stack";
    case CandidateSource::clipboard:
        return "clipboard";
    case CandidateSource::pinned:
        return "pin.fill";
    }
    return {};
}

} // namespace penwright
