#pragma once

#include <dlfcn.h>

// The D-Bus round trip counts of round_trip_counter.cpp, when it is preloaded; nothing otherwise.
namespace penwright::desktop_bench {

// Starts counting from zero.
inline void resetRoundTrips() {
    if (auto* reset =
            reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "penwright_round_trips_reset"))) {
        reset();
    }
}

// Prints the calls counted since the reset, per round, by kind.
inline void reportRoundTrips(const char* label, int rounds) {
    if (auto* report = reinterpret_cast<void (*)(const char*, int)>(
            dlsym(RTLD_DEFAULT, "penwright_round_trips_report"))) {
        report(label, rounds);
    }
}

} // namespace penwright::desktop_bench
