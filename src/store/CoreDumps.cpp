/*
 * Stops core files for this process by zeroing the core limit and clearing the dumpable flag; both
 * are attempted every time.
 */
#include "store/CoreDumps.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace penwright {

bool disableCoreDumps() {
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    // Both calls have already run before their results are combined, so a failed limit does not
    // skip the flag.
    return limited && undumpable;
}

} // namespace penwright
