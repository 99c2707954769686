#include "store/ProcessEnvironment.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace penwright {

std::optional<std::string> processEnvironmentVariable(std::string_view name) {
    if (const char* value = std::getenv(std::string(name).c_str()); value != nullptr) {
        return std::string(value);
    }
    if (name == "HOME") {
        // A service started without HOME still has a home folder in the password database.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr && found->pw_dir != nullptr) {
            return std::string(found->pw_dir);
        }
    }
    return std::nullopt;
}

} // namespace penwright
