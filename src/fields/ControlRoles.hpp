#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace penwright {

// Roles of controls that take text; any of them is accepted as a field.
inline constexpr std::array<std::string_view, 7> textFieldRoles{
    "AXTextField",   "AXTextArea",  "AXComboBox", "AXPopUpButton",
    "AXSearchField", "AXDateField", "AXTextView"};

// Roles of controls a printed label may belong to.
inline constexpr std::array<std::string_view, 12> labelledControlRoles{
    "AXTextField",   "AXTextArea",    "AXComboBox",   "AXPopUpButton",
    "AXSearchField", "AXDateField",   "AXTextView",   "AXSecureTextField",
    "AXCheckBox",    "AXRadioButton", "AXSpinButton", "AXSlider"};

// Roles of a web document: what lies below one is a page's content, which its scripts control.
inline constexpr std::array<std::string_view, 3> webDocumentRoles{"AXWebArea", "AXDocumentWeb",
                                                                  "AXDocumentFrame"};

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& roles, std::string_view role) {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

} // namespace penwright
