/*
 * Turns a failed call into a sentence, such as "Could not read /a/b: No such file or directory."
 */
#include "store/FileError.hpp"

#include <system_error>

namespace penwright {

std::string FileError::description() const {
    return "Could not " + operation + " " + path.string() + ": " +
           std::generic_category().message(code) + ".";
}

} // namespace penwright
