#pragma once

#include <string>

namespace penwright {

// Why a JSON document could not be read; `message` names the offending key or path.
struct DecodingError {
    std::string message;
};

} // namespace penwright
