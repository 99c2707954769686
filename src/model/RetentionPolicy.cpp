/*
 * Gives each retention policy its stored label and the length of history it keeps, in seconds.
 */
#include "model/RetentionPolicy.hpp"

namespace penwright {

std::string_view rawValue(RetentionPolicy policy) {
    switch (policy) {
    case RetentionPolicy::unset:
        return "Choose\u2026";
    case RetentionPolicy::daily:
        return "Daily";
    case RetentionPolicy::weekly:
        return "Weekly";
    case RetentionPolicy::monthly:
        return "Monthly";
    case RetentionPolicy::never:
        return "Never delete";
    }
    return {};
}

// Daily is 86400 s and weekly is 7 × 86400 = 604800. Monthly is a fixed 30 × 86400 = 2592000.
// Unset keeps zero seconds rather than everything, and only never returns absent.
std::optional<double> cutoffInterval(RetentionPolicy policy) {
    switch (policy) {
    case RetentionPolicy::unset:
        return 0.0;
    case RetentionPolicy::daily:
        return 86400.0;
    case RetentionPolicy::weekly:
        return 604800.0;
    case RetentionPolicy::monthly:
        return 2592000.0;
    case RetentionPolicy::never:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace penwright
