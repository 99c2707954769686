#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the clipboard's text travels between X clients: which targets carry it and in which
// encoding, and which targets describe the transfer rather than the content.
namespace penwright::linux_platform::x11_text {

// Targets that carry plain text, most wanted first.
inline constexpr const char* plainTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8",
                                                   "STRING"};
// Every target plain text is served under.
inline constexpr const char* servedTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8",
                                                    "STRING", "TEXT"};

bool isPlainTextTarget(std::string_view target);
// TARGETS, MULTIPLE, INCR, … and the old text targets whose encoding is unknown.
bool isMetaTarget(std::string_view target);

std::string latin1ToUtf8(const std::vector<std::uint8_t>& bytes);
// Characters beyond Latin-1, and broken sequences, become '?'.
std::vector<std::uint8_t> utf8ToLatin1(const std::vector<std::uint8_t>& bytes);

} // namespace penwright::linux_platform::x11_text
