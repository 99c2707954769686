#pragma once

#include <string>
#include <string_view>

namespace penwright::linux_platform {

// The role name the core reasons in for an AT-SPI role (its libatspi name, "text", "check box",
// …, and whether the object is multi-line text):
//
//   text, entry                         AXTextField (AXTextArea when multi-line)
//   password text                       AXSecureTextField (a field never read, typed or filled)
//   combo box                           AXComboBox
//   label, static                       AXStaticText
//   panel, filler, section, form,
//   grouping                            AXGroup
//   heading                             AXHeading
//   link                                AXLink
//   check box                           AXCheckBox
//   push button                         AXButton
//   frame, window, dialog               AXWindow
//   application                         AXApplication
//   anything else                       "AX" and the name with each word capitalised
//                                       ("drawing area" → "AXDrawingArea")
std::string axRoleName(const std::string& atspiRoleName, bool multiLine);

// Whether a control of this AT-SPI role is checked and unchecked ("check box", "radio button",
// "toggle button", "check menu item", "radio menu item"): its value is set by a click.
bool isCheckableRole(std::string_view atspiRoleName);

} // namespace penwright::linux_platform
