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

// Stops counting (true) or goes on (false), keeping the counts so far: only the steps measured
// count, not the preparation between them.
inline void pauseRoundTrips(bool paused) {
    if (auto* pause =
            reinterpret_cast<void (*)(bool)>(dlsym(RTLD_DEFAULT, "penwright_round_trips_pause"))) {
        pause(paused);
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
