/*
 * Reads the wall clock as fractional Unix seconds and shifts them to the reference-date epoch that
 * Instant stores.
 */
#include "model/Clock.hpp"

#include <chrono>

namespace penwright {

Instant SystemClock::now() const {
    using namespace std::chrono;
    const auto since = system_clock::now().time_since_epoch();
    return Instant::fromUnixSeconds(duration<double>(since).count());
}

} // namespace penwright
