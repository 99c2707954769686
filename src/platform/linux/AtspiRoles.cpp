/*
 * Maps AT-SPI role names to AX role names through a fixed table and recognises the roles whose
 * value a click toggles. A multi-line text override is checked first, then the table is searched
 * linearly and the first equal name wins. Names missing from the table are turned into an AX name
 * by capitalising each word and dropping the separators.
 */
#include "platform/linux/AtspiRoles.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace penwright::linux_platform {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 19> roleTable{{
    {"text", "AXTextField"},
    {"entry", "AXTextField"},
    {"password text", "AXSecureTextField"},
    {"combo box", "AXComboBox"},
    {"label", "AXStaticText"},
    {"static", "AXStaticText"},
    {"panel", "AXGroup"},
    {"filler", "AXGroup"},
    {"section", "AXGroup"},
    {"form", "AXGroup"},
    {"grouping", "AXGroup"},
    {"heading", "AXHeading"},
    {"link", "AXLink"},
    {"check box", "AXCheckBox"},
    {"push button", "AXButton"},
    {"frame", "AXWindow"},
    {"window", "AXWindow"},
    {"dialog", "AXWindow"},
    {"application", "AXApplication"},
}};

// ASCII-only and independent of the locale: bytes outside 'a'..'z', including UTF-8 sequences,
// pass through unchanged.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::string axRoleName(const std::string& atspiRoleName, bool multiLine) {
    // Checked before the table, which would otherwise answer AXTextField for both names.
    if (multiLine && (atspiRoleName == "text" || atspiRoleName == "entry")) {
        return "AXTextArea";
    }
    for (const auto& [name, role] : roleTable) {
        if (name == atspiRoleName) {
            return std::string(role);
        }
    }
    // Fallback: each space, '-' or '_' only marks the next character as a word start and is
    // dropped, so "menu-bar" gives "AXMenuBar", "tree__table" gives "AXTreeTable", and an empty
    // name gives "AX".
    std::string result = "AX";
    bool wordStart = true;
    for (const char c : atspiRoleName) {
        if (c == ' ' || c == '-' || c == '_') {
            wordStart = true;
            continue;
        }
        result.push_back(wordStart ? upper(c) : c);
        wordStart = false;
    }
    return result;
}

bool isCheckableRole(std::string_view atspiRoleName) {
    return atspiRoleName == "check box" || atspiRoleName == "radio button" ||
           atspiRoleName == "toggle button" || atspiRoleName == "check menu item" ||
           atspiRoleName == "radio menu item";
}

} // namespace penwright::linux_platform
