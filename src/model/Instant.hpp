#pragma once

#include <compare>

namespace penwright {

// A point in time as seconds since 2001-01-01 00:00:00 UTC, the epoch the vault stores. A double
// keeps every stored value bit for bit, so decoding and re-encoding never drifts.
struct Instant {
    double secondsSinceReferenceDate = 0;

    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double unixEpochOffset = 978307200.0;

    static constexpr Instant fromUnixSeconds(double unixSeconds) {
        return Instant{unixSeconds - unixEpochOffset};
    }
    constexpr double unixSeconds() const { return secondsSinceReferenceDate + unixEpochOffset; }

    constexpr Instant advanced(double seconds) const {
        return Instant{secondsSinceReferenceDate + seconds};
    }
    constexpr double secondsSince(Instant earlier) const {
        return secondsSinceReferenceDate - earlier.secondsSinceReferenceDate;
    }

    friend constexpr auto operator<=>(const Instant&, const Instant&) = default;
};

} // namespace penwright
