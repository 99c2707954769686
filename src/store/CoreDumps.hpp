#pragma once

namespace penwright {

// Keeps the decrypted vault, which stays in memory for the program's life, out of core files:
// no core is written (RLIMIT_CORE 0, hard limit too) and the process is not dumpable (no core,
// no ptrace attach by other processes of the user). Called first thing in main(). Returns
// whether both took effect.
bool disableCoreDumps();

} // namespace penwright
