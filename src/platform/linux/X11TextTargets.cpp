/*
 * Looks target names up in fixed tables and converts text between Latin-1 and UTF-8 for the
 * targets that carry it as Latin-1.
 */
#include "platform/linux/X11TextTargets.hpp"

#include <algorithm>
#include <iterator>

namespace penwright::linux_platform::x11_text {
namespace {

// Targets that describe the transfer, or carry text of unknown encoding; only isMetaTarget reads
// this table.
const std::string_view metaTargets[] = {"TARGETS",    "MULTIPLE", "TIMESTAMP",  "SAVE_TARGETS",
                                        "DELETE",     "INCR",     "TEXT",       "COMPOUND_TEXT",
                                        "text/plain", "STRING",   "UTF8_STRING"};

} // namespace

bool isPlainTextTarget(std::string_view target) {
    return std::find(std::begin(plainTextTargets), std::end(plainTextTargets), target) !=
           std::end(plainTextTargets);
}

bool isMetaTarget(std::string_view target) {
    return std::find(std::begin(metaTargets), std::end(metaTargets), target) !=
           std::end(metaTargets);
}

std::string latin1ToUtf8(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const std::uint8_t byte : bytes) {
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
        } else {
            // Each byte from 0x80 up becomes two bytes: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 =
            // 0xA9.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

std::vector<std::uint8_t> utf8ToLatin1(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 1;
        // The lead byte gives the expected sequence length. A continuation byte (0x80 to 0xBF) in
        // lead position keeps length 1 and becomes one '?'.
        if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        // A sequence cut short or with a stray byte inside counts as one broken character.
        std::size_t valid = 1;
        while (valid < length && i + valid < bytes.size() && (bytes[i + valid] & 0xC0) == 0x80) {
            ++valid;
        }
        // Only two-byte sequences can fall in Latin-1: 0xC3 0xA9 gives (0x03<<6)|0x29 = 0xE9.
        // Longer sequences always become '?'.
        if (length == 2 && valid == 2) {
            const std::uint32_t code = ((lead & 0x1FU) << 6) | (bytes[i + 1] & 0x3FU);
            out.push_back(code <= 0xFF ? static_cast<std::uint8_t>(code) : '?');
        } else {
            out.push_back('?');
        }
        // Only the valid bytes are skipped, so a byte that broke a sequence starts the next one.
        i += valid;
    }
    return out;
}

} // namespace penwright::linux_platform::x11_text
