/*
 * Tests how Wayland compositor globals are listed and how session detection uses them. Each
 * fixture test sets a fresh temporary XDG_RUNTIME_DIR for its sockets, where
 * RegistryOnlyCompositor serves a chosen list of globals. The tests then call
 * listCompositorGlobals, detectSession and the CLI's accessibility command against that socket,
 * and TearDown restores the previous environment. A socket that never answers checks the time
 * limit, and a table test feeds applyCompositorGlobals interface lists directly to check the
 * family and protocol flags.
 */
#include "platform/linux/CompositorGlobals.hpp"

#include "platform/linux/SessionDetection.hpp"
#include "support/RegistryOnlyCompositor.hpp"
#include "support/RunProcess.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace penwright::linux_platform {
namespace {

using namespace std::chrono_literals;
using test_support::RegistryOnlyCompositor;

// A runtime folder of the test's own for the sockets, set as $XDG_RUNTIME_DIR meanwhile.
class CompositorGlobalsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so pattern holds the created folder's path
        // afterwards.
        char pattern[] = "/tmp/penwright-runtime-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        runtime_ = pattern;
        // The old value is kept only if one was set, so TearDown can tell an unset variable from
        // an empty one and put back exactly what was there.
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) {
            previous_ = previous;
        }
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        ::unsetenv("WAYLAND_SOCKET");
    }
    void TearDown() override {
        if (previous_) {
            ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        // Removes the folder together with any sockets the test left in it.
        std::filesystem::remove_all(runtime_);
    }

    std::filesystem::path runtime_;
    std::optional<std::string> previous_;
};

// Some of what headless sway 1.7 advertises, in its order.
const std::vector<CompositorGlobal> swayGlobals{{"wl_compositor", 4},
                                                {"org_kde_kwin_idle", 1},
                                                {"zwlr_layer_shell_v1", 4},
                                                {"xdg_wm_base", 2},
                                                {"org_kde_kwin_server_decoration_manager", 1},
                                                {"zwlr_data_control_manager_v1", 2},
                                                {"zwp_virtual_keyboard_manager_v1", 1},
                                                {"wl_seat", 7}};

TEST_F(CompositorGlobalsTest, ListsEveryGlobalTheRegistryAdvertises) {
    RegistryOnlyCompositor compositor(swayGlobals);
    ASSERT_FALSE(compositor.socket().empty());
    // The loop compares entries index by index, so the globals must come back in the advertised
    // order with their versions; a sorted or deduplicated list would fail.
    const auto globals = listCompositorGlobals(compositor.socket(), 5s);
    ASSERT_TRUE(globals.has_value());
    ASSERT_EQ(globals->size(), swayGlobals.size());
    for (std::size_t i = 0; i < swayGlobals.size(); ++i) {
        EXPECT_EQ((*globals)[i].interface, swayGlobals[i].interface);
        EXPECT_EQ((*globals)[i].version, swayGlobals[i].version);
    }
}

TEST_F(CompositorGlobalsTest, DetectionReadsTheCompositorNamedByTheEnvironment) {
    RegistryOnlyCompositor compositor(swayGlobals);
    // The environment is passed as a list rather than read from the process. With nullptr passed
    // in place of a bus, accessibilityBus is expected to be false.
    const SessionFacts facts = detectSession(
        {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", compositor.socket()}}, nullptr, 5s);
    EXPECT_EQ(facts.kind, SessionKind::wayland);
    // The environment names no desktop here, so wlroots can only come from the globals. Data
    // control and the virtual keyboard correspond to zwlr_data_control_manager_v1 and
    // zwp_virtual_keyboard_manager_v1 in swayGlobals.
    EXPECT_EQ(facts.compositor, CompositorFamily::wlroots);
    EXPECT_TRUE(facts.dataControl);
    EXPECT_TRUE(facts.virtualKeyboard);
    EXPECT_FALSE(facts.xwayland);
    EXPECT_FALSE(facts.accessibilityBus) << "no session bus: no launcher";
}

// The command as a user on sway runs it: no X display, no session bus to find the launcher on.
TEST_F(CompositorGlobalsTest, TheCommandReportsTheSessionItFinds) {
    RegistryOnlyCompositor compositor(swayGlobals);
    // env -u clears DISPLAY and WAYLAND_SOCKET, and the NAME=value words set the rest, so the
    // child sees only this compositor. The bus address points at a path in the runtime folder that
    // nothing ever creates.
    const auto result = test_support::runProcess(
        "/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_SOCKET", "XDG_SESSION_TYPE=wayland",
                         "WAYLAND_DISPLAY=" + compositor.socket(),
                         "XDG_RUNTIME_DIR=" + runtime_.string(), "XDG_CURRENT_DESKTOP=sway",
                         "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (runtime_ / "no-bus").string(),
                         PENWRIGHT_CLI_PATH, "accessibility"});
    // Without a session bus AT-SPI has no bus to use: the command says so and ends (libatspi
    // would abort the process), after the report of the session.
    EXPECT_EQ(result.exitCode, 69);
    EXPECT_NE(result.err.find("session bus"), std::string::npos) << result.err;
    rapidjson::Document report;
    // The session report on stdout must still parse as one JSON object even though the command
    // ends with 69.
    report.Parse(result.out.c_str());
    ASSERT_TRUE(report.IsObject()) << result.err;
    const auto& session = report["session"];
    EXPECT_STREQ(session["kind"].GetString(), "wayland");
    EXPECT_STREQ(session["compositor"].GetString(), "wlroots");
    EXPECT_TRUE(session["dataControl"].GetBool());
    EXPECT_TRUE(session["virtualKeyboard"].GetBool());
    EXPECT_FALSE(session["xwayland"].GetBool());
    EXPECT_FALSE(session["accessibilityBus"].GetBool());
    // The test expects JSON null here, not false.
    EXPECT_TRUE(session["globalShortcutsPortal"].IsNull());

    struct FeatureCase {
        const char* feature;
        const char* support;
        const char* remedy;
    };
    // Each feature is found by name, so the report may list features in any order and may hold
    // more than these four.
    const FeatureCase expected[] = {
        {"directFill", "unavailable", "enableAccessibility"},
        {"clipboardCapture", "works", "none"},
        {"globalShortcut", "unavailable", "bindInSwayConfig"},
        {"panelPlacement", "limited", "none"},
    };
    const auto& features = report["features"];
    ASSERT_TRUE(features.IsArray());
    for (const FeatureCase& c : expected) {
        SCOPED_TRACE(c.feature);
        const auto found = std::find_if(features.Begin(), features.End(), [&](const auto& item) {
            return std::string(item["feature"].GetString()) == c.feature;
        });
        ASSERT_NE(found, features.End());
        EXPECT_STREQ((*found)["support"].GetString(), c.support);
        EXPECT_STREQ((*found)["remedy"].GetString(), c.remedy);
    }
}

TEST_F(CompositorGlobalsTest, NoCompositorListsNothing) {
    // A socket name with nothing behind it yields no list at all rather than an empty one.
    EXPECT_FALSE(listCompositorGlobals("penwright-no-such-display", 5s).has_value());
    const SessionFacts facts = detectSession(
        {{"WAYLAND_DISPLAY", "penwright-no-such-display"}, {"XDG_CURRENT_DESKTOP", "GNOME"}},
        nullptr, 5s);
    // With no globals to go on, the family the environment named stands (GNOME gives mutter), and
    // neither protocol flag is set.
    EXPECT_EQ(facts.compositor, CompositorFamily::mutter) << "the environment's word stands";
    EXPECT_FALSE(facts.dataControl || facts.virtualKeyboard);
}

TEST_F(CompositorGlobalsTest, ACompositorThatNeverAnswersIsGivenUpOn) {
    // A socket that takes connections into its backlog and never reads them.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (runtime_ / "wayland-silent").string();
    // sun_path must fit the path and its terminating NUL; address was zero-initialized, so copying
    // only the characters leaves the NUL in place.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    // The connection sits in the backlog and no registry reply ever comes, so
    // listCompositorGlobals must give up after its 200 ms limit and return no list.
    EXPECT_FALSE(listCompositorGlobals("wayland-silent", 200ms).has_value());
    ::close(listener);
}

// Holds one row of the table below: the advertised interfaces, the family the environment named,
// and the family and flags expected after applyCompositorGlobals.
struct FamilyCase {
    const char* name;
    std::vector<const char*> interfaces;
    CompositorFamily fromEnvironment;
    CompositorFamily expected;
    bool dataControl;
    bool virtualKeyboard;
};

TEST(CompositorGlobals, TellTheFamilyAndTheProtocols) {
    // The rows expect the following. A layer shell without org_kde_plasma_shell gives wlroots,
    // even against the environment. org_kde_plasma_shell gives kwin despite the layer shell, and
    // gtk_shell1 gives mutter. When no global decides, the environment's family stands, or other
    // if it named none. Data control is judged apart from the family, as the last row shows.
    const FamilyCase cases[] = {
        {"sway",
         {"wl_seat", "zwlr_layer_shell_v1", "zwlr_data_control_manager_v1",
          "zwp_virtual_keyboard_manager_v1"},
         CompositorFamily::unknown,
         CompositorFamily::wlroots,
         true,
         true},
        {"sway 1.7, which offers two protocols named after KDE",
         {"org_kde_kwin_idle", "zwlr_layer_shell_v1", "org_kde_kwin_server_decoration_manager",
          "zwlr_data_control_manager_v1", "zwp_virtual_keyboard_manager_v1"},
         CompositorFamily::unknown,
         CompositorFamily::wlroots,
         true,
         true},
        {"KWin, which offers the layer shell too",
         {"wl_seat", "zwlr_layer_shell_v1", "org_kde_kwin_idle", "org_kde_plasma_shell"},
         CompositorFamily::unknown,
         CompositorFamily::kwin,
         false,
         false},
        {"Mutter",
         {"wl_seat", "gtk_shell1"},
         CompositorFamily::unknown,
         CompositorFamily::mutter,
         false,
         false},
        {"globals outweigh the environment",
         {"zwlr_layer_shell_v1"},
         CompositorFamily::mutter,
         CompositorFamily::wlroots,
         false,
         false},
        {"nothing telling, environment named it",
         {"wl_seat"},
         CompositorFamily::kwin,
         CompositorFamily::kwin,
         false,
         false},
        {"nothing telling at all",
         {"wl_seat"},
         CompositorFamily::unknown,
         CompositorFamily::other,
         false,
         false},
        {"data-control without the layer shell",
         {"zwlr_data_control_manager_v1"},
         CompositorFamily::unknown,
         CompositorFamily::other,
         true,
         false},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CompositorGlobal> globals;
        for (const char* interface : c.interfaces) {
            // Every interface gets version 1, so only the names can affect the outcome in these
            // cases.
            globals.push_back({interface, 1});
        }
        // Only the kind and the environment's family are set; the flags start at their defaults,
        // so each true in the table comes from applyCompositorGlobals.
        SessionFacts facts{.kind = SessionKind::wayland, .compositor = c.fromEnvironment};
        applyCompositorGlobals(facts, globals);
        EXPECT_EQ(facts.compositor, c.expected);
        EXPECT_EQ(facts.dataControl, c.dataControl);
        EXPECT_EQ(facts.virtualKeyboard, c.virtualKeyboard);
    }
}

} // namespace
} // namespace penwright::linux_platform
