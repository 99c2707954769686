/*
 * Tests privacySettingsCommand(), which chooses the command that opens a privacy pane in the
 * current desktop's own settings program, or an empty command when there is none. Each case gives
 * the desktop name, the programs and desktop entries reported as installed, and the pane.
 * DesktopFacts gets the last two as lookup functions over the case's lists, so nothing on the
 * machine is looked at.
 */
#include "platform/linux/DesktopSettingsPages.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace penwright::linux_platform {
namespace {

using Names = std::vector<std::string>;

struct PageCase {
    const char* desktop; // $XDG_CURRENT_DESKTOP
    Names programs;      // in $PATH
    Names desktopFiles;  // installed desktop entries
    PrivacyPane pane;
    Names command; // empty: nothing opens
};

// Labels a case by desktop and pane number only; the installed lists are not printed.
void PrintTo(const PageCase& c, std::ostream* out) {
    *out << "'" << c.desktop << "' pane " << static_cast<int>(c.pane);
}

class PrivacySettingsCommand : public testing::TestWithParam<PageCase> {};

TEST_P(PrivacySettingsCommand, ChoosesTheDesktopsOwnPage) {
    const PageCase& c = GetParam();
    // Builds a membership test over one list. It holds the list by reference, so the list must
    // outlive the facts; here it belongs to GetParam(), which lasts the whole test.
    const auto among = [](const Names& names) {
        return [&names](std::string_view name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
    };
    // The desktop name, the program lookup and the desktop file lookup, in that order.
    const DesktopFacts facts{c.desktop, among(c.programs), among(c.desktopFiles)};
    EXPECT_EQ(privacySettingsCommand(c.pane, facts), c.command);
}

const Names gnomeSettings{"gnome-control-center"};
const Names newerPanel{"gnome-accessibility-panel.desktop"};
const Names olderPanel{"gnome-universal-access-panel.desktop"};
// Both desktops' settings programs at once, so that only the desktop name can decide the choice.
const Names both{"gnome-control-center", "systemsettings"};

// "ubuntu:GNOME" and "gnome" show that any colon-separated part counts and that case is ignored,
// while "GNOME-Flashback" does not count as GNOME. With no panel entry installed, GNOME takes the
// older pane name. Among the panes tried, only accessibility has a page; screen recording and
// contacts give nothing on either desktop.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrivacySettingsCommand,
    testing::Values(
        // GNOME: the panel's newer name when it is installed, else the older one.
        PageCase{"GNOME",
                 gnomeSettings,
                 olderPanel,
                 PrivacyPane::accessibility,
                 {"gnome-control-center", "universal-access"}},
        PageCase{"GNOME",
                 gnomeSettings,
                 newerPanel,
                 PrivacyPane::accessibility,
                 {"gnome-control-center", "accessibility"}},
        PageCase{"GNOME",
                 gnomeSettings,
                 {},
                 PrivacyPane::accessibility,
                 {"gnome-control-center", "universal-access"}},
        PageCase{"ubuntu:GNOME",
                 gnomeSettings,
                 olderPanel,
                 PrivacyPane::accessibility,
                 {"gnome-control-center", "universal-access"}},
        PageCase{"gnome",
                 gnomeSettings,
                 olderPanel,
                 PrivacyPane::accessibility,
                 {"gnome-control-center", "universal-access"}},
        // KDE: Plasma 6's program, else Plasma 5's.
        PageCase{"KDE",
                 {"systemsettings", "systemsettings5"},
                 {},
                 PrivacyPane::accessibility,
                 {"systemsettings", "kcm_access"}},
        PageCase{"KDE",
                 {"systemsettings5"},
                 {},
                 PrivacyPane::accessibility,
                 {"systemsettings5", "kcm_access"}},
        // The desktop decides, not whichever program happens to be installed.
        PageCase{
            "KDE", both, olderPanel, PrivacyPane::accessibility, {"systemsettings", "kcm_access"}},
        PageCase{"GNOME",
                 both,
                 olderPanel,
                 PrivacyPane::accessibility,
                 {"gnome-control-center", "universal-access"}},
        PageCase{"XFCE", both, olderPanel, PrivacyPane::accessibility, {}},
        PageCase{"", both, olderPanel, PrivacyPane::accessibility, {}},
        // A name that only contains the desktop's is another desktop.
        PageCase{"GNOME-Flashback", both, olderPanel, PrivacyPane::accessibility, {}},
        // The desktop without its settings program.
        PageCase{"GNOME", {"systemsettings"}, olderPanel, PrivacyPane::accessibility, {}},
        PageCase{"KDE", gnomeSettings, {}, PrivacyPane::accessibility, {}},
        // No page for these on X11 desktops.
        PageCase{"GNOME", both, newerPanel, PrivacyPane::screenRecording, {}},
        PageCase{"KDE", both, {}, PrivacyPane::contacts, {}}));

} // namespace
} // namespace penwright::linux_platform
