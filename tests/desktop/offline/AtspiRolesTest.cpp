/*
 * Checks axRoleName, which maps an AT-SPI role name and a multi-line flag to an AX role name,
 * using a table in which each row runs as its own test. Among the rows shown, the flag changes the
 * result only for "text" and "entry", which become AXTextArea instead of AXTextField. Password
 * text stays AXSecureTextField either way.
 */
#include "platform/linux/AtspiRoles.hpp"

#include <gtest/gtest.h>
#include <ostream>

namespace penwright::linux_platform {
namespace {

struct RoleCase {
    const char* atspiRole;
    bool multiLine;
    const char* expected;
};

// Lets gtest print a failing case readably, for example "entry" multi-line.
void PrintTo(const RoleCase& role, std::ostream* out) {
    *out << '"' << role.atspiRole << '"' << (role.multiLine ? " multi-line" : "");
}

class AtspiRoles : public ::testing::TestWithParam<RoleCase> {};

TEST_P(AtspiRoles, MapsToTheAccessibilityRoleName) {
    const RoleCase& role = GetParam();
    EXPECT_EQ(axRoleName(role.atspiRole, role.multiLine), role.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AtspiRoles,
    ::testing::Values(
        RoleCase{"text", false, "AXTextField"}, RoleCase{"entry", false, "AXTextField"},
        RoleCase{"text", true, "AXTextArea"}, RoleCase{"entry", true, "AXTextArea"},
        // Never a field role, whatever its lines: passwords are not filled.
        RoleCase{"password text", false, "AXSecureTextField"},
        RoleCase{"password text", true, "AXSecureTextField"},
        RoleCase{"combo box", false, "AXComboBox"}, RoleCase{"label", true, "AXStaticText"},
        RoleCase{"static", false, "AXStaticText"}, RoleCase{"panel", false, "AXGroup"},
        RoleCase{"filler", false, "AXGroup"}, RoleCase{"section", false, "AXGroup"},
        RoleCase{"form", false, "AXGroup"}, RoleCase{"grouping", false, "AXGroup"},
        RoleCase{"heading", false, "AXHeading"}, RoleCase{"link", false, "AXLink"},
        RoleCase{"check box", false, "AXCheckBox"}, RoleCase{"push button", false, "AXButton"},
        RoleCase{"frame", false, "AXWindow"}, RoleCase{"window", false, "AXWindow"},
        RoleCase{"dialog", false, "AXWindow"}, RoleCase{"application", false, "AXApplication"},
        RoleCase{"drawing area", false, "AXDrawingArea"},
        RoleCase{"page tab list", false, "AXPageTabList"},
        RoleCase{"spin button", true, "AXSpinButton"}),
    [](const auto& testInfo) {
        // Builds the test name from the expected role plus the AT-SPI role with spaces turned into
        // underscores, because gtest names allow no spaces. {"page tab list", false} gives
        // AXPageTabListpage_tab_list, and {"text", true} gives AXTextAreatext_multiLine. Names
        // stay unique only while no two rows share role, result and flag.
        std::string name = testInfo.param.expected;
        for (const char* c = testInfo.param.atspiRole; *c != '\0'; ++c) {
            name += *c == ' ' ? '_' : *c;
        }
        return name + (testInfo.param.multiLine ? "_multiLine" : "");
    });

} // namespace
} // namespace penwright::linux_platform
