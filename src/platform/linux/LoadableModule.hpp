#pragma once

#include "model/Expected.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace penwright::linux_platform {

// A shared object of ours loaded when a rarely used feature is first used, so that the large
// libraries behind it stay out of every start. Loaded from absolute paths only, and never
// unloaded: the libraries behind it may register types or threads that outlive any unload.
class LoadableModule {
public:
    // Where a module named `file` is looked for, in order: beside the running program (a build
    // tree), in lib/penwright beside its bin folder (a release folder), then the installed
    // modules' folder.
    static std::vector<std::string> candidates(std::string_view file);

    // Whether one of the candidates is there to be loaded (nothing is loaded to find out).
    static bool isPresent(const std::vector<std::string>& candidates);

    // The first candidate that loads and has `entry`; the reasons of every failure otherwise.
    static Expected<void*, std::string> entryPoint(const std::vector<std::string>& candidates,
                                                   const char* entry);
};

} // namespace penwright::linux_platform
