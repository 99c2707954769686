#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penwright::base64 {

// Standard alphabet with '=' padding.
std::string encode(const std::vector<std::uint8_t>& bytes);
// Strict: standard alphabet, padded to a multiple of four; anything else is absent.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

} // namespace penwright::base64
