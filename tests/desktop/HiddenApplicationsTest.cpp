/*
 * Checks, on the test desktop, that an application kept off the accessibility bus is found and
 * reported. It is checked once through the platform call that lists such applications, and once
 * through the command-line tool's accessibility report, which the test also uses to turn the
 * session switch back on. The fixture launches one Qt form normally and one GTK form with
 * NO_AT_BRIDGE=1 in its environment. It then waits half a second, so that a late registration of
 * the GTK form would already have shown.
 */
#include "platform/linux/HiddenApplications.hpp"

#include "desktop/DesktopTest.hpp"
#include "platform/linux/AtspiStatus.hpp"
#include "support/RunProcess.hpp"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace penwright::desktop_test {
namespace {

using test_support::runProcess;

// A form that is on the accessibility bus, and one whose toolkit was told to stay off it, as
// an application started while the session's accessibility switch was off stays.
class HiddenApplicationsDesktop : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        visible = launch(Toolkit::qt);
        hidden = FormApp::launch(Toolkit::gtk, {"NO_AT_BRIDGE=1"});
        // Time enough for the hidden form to have registered, had it been going to.
        runFor(0.5);
    }
    void TearDown() override {
        // Both forms are released before the base fixture tears down the desktop they run on.
        hidden.reset();
        visible.reset();
        DesktopTest::TearDown();
    }

    std::unique_ptr<FormApp> visible;
    std::unique_ptr<FormApp> hidden;
};

TEST_F(HiddenApplicationsDesktop, OnlyTheWindowedApplicationOffTheBusIsListed) {
    // Precondition: if the GTK form did reach the bus, there would be nothing hidden to list, so
    // the test stops here.
    ASSERT_EQ(formWindow(*hidden), nullptr) << "the GTK form joined the bus after all";
    const auto list =
        linux_platform::applicationsHiddenFromAccessibility(*accessibility, *workspace);
    // The Qt form is on the bus, so exactly one entry, the GTK form, is expected.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].processIdentifier, hidden->pid());
    EXPECT_EQ(list[0].bundleIdentifier, "penwright_gtk_form");
    EXPECT_TRUE(list[0].localizedName.has_value());
}

TEST_F(HiddenApplicationsDesktop, TheCommandReportsTrustAndSwitchesItOn) {
    // A report that is not valid JSON leaves a document that is not an object, which the IsObject
    // check below catches for the first report.
    const auto parsed = [](const std::string& text) {
        rapidjson::Document document;
        document.Parse(text.c_str());
        return document;
    };
    auto report = runProcess(PENWRIGHT_CLI_PATH, {"accessibility"});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    auto state = parsed(report.out);
    ASSERT_TRUE(state.IsObject()) << report.out;
    EXPECT_TRUE(state["trusted"].GetBool());
    ASSERT_EQ(state["hiddenApplications"].Size(), 1u);
    EXPECT_EQ(state["hiddenApplications"][0]["processIdentifier"].GetInt64(), hidden->pid());
    EXPECT_STREQ(state["hiddenApplications"][0]["bundleIdentifier"].GetString(),
                 "penwright_gtk_form");
    // The test desktop is an X11 session with the accessibility bus: everything works.
    EXPECT_STREQ(state["session"]["kind"].GetString(), "x11");
    EXPECT_TRUE(state["session"]["accessibilityBus"].GetBool());
    ASSERT_TRUE(state["features"].IsArray());
    // Seven features are reported, and on this session each one must read "works"; any failure is
    // printed with the feature's name.
    EXPECT_EQ(state["features"].Size(), 7u);
    for (const auto& feature : state["features"].GetArray()) {
        EXPECT_STREQ(feature["support"].GetString(), "works") << feature["feature"].GetString();
    }

    // With the session's accessibility switch off, the report must say untrusted; the assertion
    // stops the test if the switch could not be written.
    ASSERT_TRUE(linux_platform::atspi_status::setEnabled(false));
    report = runProcess(PENWRIGHT_CLI_PATH, {"accessibility"});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    EXPECT_FALSE(parsed(report.out)["trusted"].GetBool());

    // --enable switches it back on: the same report already says trusted, and the switch reads as
    // enabled afterwards.
    report = runProcess(PENWRIGHT_CLI_PATH, {"accessibility", "--enable"});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    EXPECT_TRUE(parsed(report.out)["trusted"].GetBool());
    EXPECT_EQ(linux_platform::atspi_status::isEnabled(), true);

    // An unknown option is rejected with exit code 64, the usage-error code, rather than ignored.
    EXPECT_EQ(runProcess(PENWRIGHT_CLI_PATH, {"accessibility", "--now"}).exitCode, 64);
}

} // namespace
} // namespace penwright::desktop_test
