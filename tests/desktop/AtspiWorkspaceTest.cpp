#include "platform/linux/AtspiWorkspace.hpp"

#include "desktop/DesktopTest.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace penwright::desktop_test {
namespace {

// The workspace of a Wayland session, here on the headless X desktop: only what the
// accessibility bus reports counts, never the X input focus.
class AtspiWorkspaceDesktop : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            bus = std::make_unique<linux_platform::AtspiWorkspace>(*scheduler);
        }
    }
    void TearDown() override {
        bus.reset();
        DesktopTest::TearDown();
    }
    ProcessId frontPid() { return bus->frontmostProcessId().value_or(0); }
    // Focuses the field at `point` of the form and waits until the bus puts the form in front.
    bool bringToFront(const FormApp& app, const ControlPoint& point) {
        focusWindow(app);
        return focusControl(controlAt(app, point.x, point.y)) &&
               runUntil([&] { return frontPid() == app.pid(); });
    }

    std::unique_ptr<linux_platform::AtspiWorkspace> bus;
};

TEST_F(AtspiWorkspaceDesktop, TheFocusedFieldsProcessIsInFrontAndActivationsAreReported) {
    const auto gtk = launch(Toolkit::gtk);
    const auto qt = launch(Toolkit::qt);
    ASSERT_TRUE(bringToFront(*gtk, emailPoint));
    // No desktop entry: the executable's name, whole although the kernel keeps 15 bytes of it.
    EXPECT_EQ(bus->frontmostApplication(),
              (RunningApplication{gtk->pid(), "penwright_gtk_form", "penwright_gtk_form"}));

    int activations = 0;
    const auto subscription = bus->observeActivation([&] { ++activations; });
    ASSERT_TRUE(bringToFront(*qt, phonePoint));
    EXPECT_TRUE(runUntil([&] { return activations == 1; }));
    EXPECT_EQ(bus->frontmostApplication(),
              (RunningApplication{qt->pid(), "penwright_qt_form", "penwright_qt_form"}));

    // Focus moving inside the application in front is no activation.
    ASSERT_TRUE(focusControl(controlAt(*qt, cityPoint.x, cityPoint.y)));
    runFor(0.3);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(frontPid(), qt->pid());

    ASSERT_TRUE(bringToFront(*gtk, phonePoint));
    EXPECT_TRUE(runUntil([&] { return activations == 2; }));
}

TEST_F(AtspiWorkspaceDesktop, AFreshWorkspaceFindsTheApplicationWithTheActiveWindow) {
    const auto gtk = launch(Toolkit::gtk);
    ASSERT_TRUE(bringToFront(*gtk, cityPoint));
    // No event has reached this one: the active window names the front.
    linux_platform::AtspiWorkspace fresh(*scheduler);
    EXPECT_EQ(fresh.frontmostProcessId(), gtk->pid());
}

TEST_F(AtspiWorkspaceDesktop, PenwrightIsOursAndEndedProcessesAreGone) {
    EXPECT_EQ(bus->ownProcessId(), ::getpid());
    EXPECT_EQ(bus->ownBundleIdentifier(), "com.penwright.app");
    EXPECT_EQ(bus->runningApplication(::getpid()),
              (RunningApplication{::getpid(), "Penwright", "com.penwright.app"}));
    EXPECT_FALSE(bus->runningApplication(0));
    EXPECT_FALSE(bus->runningApplication(0x7ffffff0));

    auto gtk = launch(Toolkit::gtk);
    ASSERT_TRUE(bringToFront(*gtk, emailPoint));
    const ProcessId pid = gtk->pid();
    ASSERT_TRUE(bus->runningApplication(pid));
    gtk.reset(); // ends and reaps the form
    EXPECT_FALSE(bus->runningApplication(pid));
    EXPECT_FALSE(bus->frontmostApplication());
}

TEST_F(AtspiWorkspaceDesktop, ADesktopEntryNamesTheApplication) {
    // session.sh gives every test its own XDG_DATA_HOME.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr);
    const auto folder = std::filesystem::path(dataHome) / "applications";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "org.example.GtkForm.desktop")
        << "[Desktop Entry]\nType=Application\nName=Example GTK Form\n"
           "Exec=/opt/forms/penwright_gtk_form --flag\n";
    linux_platform::AtspiWorkspace fresh(*scheduler);
    const auto gtk = launch(Toolkit::gtk);
    EXPECT_EQ(fresh.runningApplication(gtk->pid()),
              (RunningApplication{gtk->pid(), "Example GTK Form", "org.example.GtkForm"}));
    std::filesystem::remove(folder / "org.example.GtkForm.desktop");
}

TEST_F(AtspiWorkspaceDesktop, DroppedSubscriptionsHearNothing) {
    const auto gtk = launch(Toolkit::gtk);
    const auto qt = launch(Toolkit::qt);
    ASSERT_TRUE(bringToFront(*gtk, emailPoint));
    int kept = 0;
    int dropped = 0;
    const auto keep = bus->observeActivation([&] { ++kept; });
    bus->observeActivation([&] { ++dropped; });
    ASSERT_TRUE(bringToFront(*qt, emailPoint));
    EXPECT_TRUE(runUntil([&] { return kept == 1; }));
    EXPECT_EQ(dropped, 0);
}

} // namespace
} // namespace penwright::desktop_test
