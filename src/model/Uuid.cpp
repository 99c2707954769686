/*
 * Creates random version-4 identifiers from OpenSSL's generator and converts identifiers to and
 * from their 36-character hyphenated text. parse accepts either hex case, while string always
 * writes upper case, so a round trip can change the case but not the bytes.
 */
#include "model/Uuid.hpp"

#include <openssl/rand.h>
#include <stdexcept>

namespace penwright {
namespace {

// Offsets of the four hyphens in the 8-4-4-4-12 layout.
constexpr bool isHyphenPosition(std::size_t index) {
    return index == 8 || index == 13 || index == 18 || index == 23;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

Uuid Uuid::random() {
    Bytes bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // Without a working CSPRNG no identifier (and no key) can be trusted.
        throw std::runtime_error("The system random number generator failed.");
    }
    // Sets the version nibble to 4 and the top two variant bits to 10, the layout for random
    // identifiers.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    Bytes bytes{};
    std::size_t byteIndex = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        // With 36 characters and hyphens only at the fixed offsets, exactly 16 digit pairs fill
        // the 16 bytes.
        if (high < 0 || low < 0 || isHyphenPosition(i + 1)) {
            return std::nullopt;
        }
        bytes[byteIndex++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return Uuid(bytes);
}

// Each byte becomes two upper-case hex digits, high nibble first, with hyphens before bytes 4, 6,
// 8 and 10, giving 36 characters.
std::string Uuid::string() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out.push_back('-');
        }
        out.push_back(digits[bytes_[i] >> 4]);
        out.push_back(digits[bytes_[i] & 0x0F]);
    }
    return out;
}

} // namespace penwright
