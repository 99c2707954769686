#pragma once

#include <QString>
#include <span>
#include <string_view>

namespace penwright::ui {

// A phrase that names Apple's platform, and what the same thing is called on a Linux desktop.
struct TextSubstitution {
    std::string_view from;
    std::string_view to;
};

// The one table of such phrases, longest first where one contains another.
std::span<const TextSubstitution> platformSubstitutions();

// A text of the system as shown on this desktop: UTF-8 in, every phrase of the table replaced.
// Every text a widget shows goes through here, so no screen can miss a substitution.
QString uiText(std::string_view text);

// The Smart Paste shortcut as people read it ("Super+Shift+V").
QString smartPasteShortcutText();

} // namespace penwright::ui
