#include "ui/widgets/PlatformTexts.hpp"

#include <array>
#include <string>

namespace penwright::ui {
namespace {

// Order matters: a longer phrase is replaced before a shorter one inside it.
constexpr std::array substitutions{
    TextSubstitution{"macOS 14+ \u00B7 Apple Silicon and Intel", "Linux (X11)"},
    // The updater reads its feed from the environment or the settings file, and a release is
    // checked against the signing key built in: there is no notarization service on Linux, so
    // asking for notarization stops every update.
    TextSubstitution{"configured via Info.plist, UserDefaults, or the",
                     "configured via the settings file or the"},
    TextSubstitution{"a signed release feed, Developer ID signing, and notarization credentials.",
                     "a signed release feed and a release signing key built into Penwright; "
                     "without one, downloads are never installed. Linux has no notarization: "
                     "with UPDATE_REQUIRE_NOTARIZATION=1 every update fails its check."},
    TextSubstitution{"\u2318\u21E7V", "Super+Shift+V"},
    TextSubstitution{"Command-Shift-V", "Super+Shift+V"},
    TextSubstitution{"Command-Z", "Ctrl+Z"},
    TextSubstitution{"Command-Q", "Ctrl+Q"},
    TextSubstitution{"\u2318Z", "Ctrl+Z"},
    TextSubstitution{"\u2318Q", "Ctrl+Q"},
    // Secret Service items are never synchronised to other machines.
    TextSubstitution{"and is marked This Device Only", "and never leaves this computer"},
    TextSubstitution{"the macOS Keychain", "your keyring (Secret Service)"},
    TextSubstitution{"macOS Keychain", "your keyring (Secret Service)"},
    TextSubstitution{"Keychain key", "keyring key"},
    TextSubstitution{"Keychain", "your keyring (Secret Service)"},
    TextSubstitution{"Unlock with Mac Authentication", "Unlock with your login password"},
    TextSubstitution{"Mac Authentication", "Login Password"},
    TextSubstitution{"Mac authentication", "Login password authentication"},
    TextSubstitution{"this Mac", "this computer"},
    TextSubstitution{"your Mac", "your computer"},
    TextSubstitution{"macOS keeps", "Your desktop keeps"},
    TextSubstitution{"from the menu bar", "from the tray menu"},
    TextSubstitution{"System Settings", "Settings"},
    TextSubstitution{"the Dock", "the taskbar"},
};

} // namespace

std::span<const TextSubstitution> platformSubstitutions() {
    return substitutions;
}

QString uiText(std::string_view text) {
    std::string result(text);
    for (const TextSubstitution& s : substitutions) {
        for (std::size_t at = result.find(s.from); at != std::string::npos;
             at = result.find(s.from, at + s.to.size())) {
            result.replace(at, s.from.size(), s.to);
        }
    }
    return QString::fromUtf8(result.data(), static_cast<qsizetype>(result.size()));
}

QString smartPasteShortcutText() {
    return QStringLiteral("Super+Shift+V");
}

} // namespace penwright::ui
