/*
 * Runs the command-line tool against a live Qt or GTK form while its environment says Wayland, and
 * checks that inspect and fill work from the accessibility bus alone. The fixture launches the
 * form, focuses its window, waits until the bus reports a focused window and records the form's
 * blank field values. Each test focuses one control, runs the tool through runCli, parses its
 * stdout as JSON and compares it with the bus and the form. XDG_SESSION_TYPE and DISPLAY are
 * changed only while runCli runs.
 */
#include "desktop/FocusedFormTest.hpp"
#include "model/AppData.hpp"
#include "model/json/AppDataJson.hpp"
#include "support/RunProcess.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <rapidjson/document.h>
#include <string>
#include <unistd.h>

namespace penwright::desktop_test {
namespace {

using test_support::runProcess;

// Sets (or, with no value, removes) a variable for the commands this test runs, and puts the
// old value back afterwards.
class ScopedVariable {
public:
    // The old value is copied into old_ before setenv or unsetenv changes it, so the destructor
    // can put it back; a variable that was unset leaves old_ empty and is unset again.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time when it is destroyed.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // The caller's pointer is kept as given, so the name must outlive the object; string literals
    // are used here.
    const char* name_;
    std::optional<std::string> old_;
};

// The programs as a Wayland session starts them: the session type says Wayland, the X display
// is XWayland's or absent. Everything then comes from the accessibility bus: which application
// is in front, its focused control, the write.
struct WaylandCase {
    const char* name;
    Toolkit toolkit;
    // True passes the current DISPLAY on to the tool; false removes it for the run.
    bool keepsDisplay;
};
// Gives gtest the case's name in failure messages instead of raw bytes.
void PrintTo(const WaylandCase& c, std::ostream* out) {
    *out << c.name;
}

class CliOnWaylandSession : public DesktopTest, public ::testing::WithParamInterface<WaylandCase> {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // A skipped or failed base setup leaves nothing to launch the form into.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        app = launch(GetParam().toolkit);
        focusWindow(*app);
        // The command finds the front application by its active window: wait until it has one.
        const Element application = accessibility->applicationElement(app->pid());
        ASSERT_TRUE(runUntil([&] {
            return accessibility->attribute(application, AXAttribute::focusedWindow).has_value();
        })) << "the form's window never became active";
        // Taken before any test writes, so a fill can expect exactly one field to differ from it.
        blank = app->dump();
    }
    void TearDown() override {
        // The form is closed before the data file goes and before the base fixture tears down.
        app.reset();
        if (!dataFile.empty()) {
            std::filesystem::remove(dataFile);
        }
        DesktopTest::TearDown();
    }

    test_support::ProcessResult runCli(const std::vector<std::string>& arguments) {
        // Both variables are restored when runCli returns, in reverse order of construction.
        const ScopedVariable session("XDG_SESSION_TYPE", std::string("wayland"));
        const ScopedVariable display(
            "DISPLAY", GetParam().keepsDisplay ? std::optional<std::string>(std::getenv("DISPLAY"))
                                               : std::nullopt);
        return runProcess(PENWRIGHT_CLI_PATH, arguments);
    }

    std::string writeData() {
        // Only the active profile gets the email, and the fill test expects exactly that value in
        // the field.
        AppData data = AppData::makeNew(Instant{0});
        for (UserProfile& profile : data.profiles) {
            if (profile.id == data.activeProfileID) {
                profile.setValue("jane.doe@example.com", FieldType::email, Instant{0});
            }
        }
        // The process id in the name keeps concurrent test processes off each other's file;
        // TearDown removes it.
        dataFile = (std::filesystem::temp_directory_path() /
                    ("penwright-wayland-data-" + std::to_string(::getpid()) + ".json"))
                       .string();
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the tool reads it.
        std::ofstream(dataFile) << json::encodeAppData(data);
        return dataFile;
    }

    std::unique_ptr<FormApp> app;
    std::map<std::string, std::string> blank;
    std::string dataFile;
};

// A parse error is only a non-fatal failure; the document is still returned, and callers then
// check IsObject.
rapidjson::Document parsed(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << "no JSON on stdout";
    return document;
}

TEST_P(CliOnWaylandSession, InspectFindsTheFocusedFieldWithoutAScreenPlace) {
    const Element city = controlAt(*app, cityPoint.x, cityPoint.y);
    ASSERT_TRUE(focusControl(city));
    const auto result = runCli({"inspect"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto snapshot = parsed(result.out);
    ASSERT_TRUE(snapshot.IsObject()) << "nothing focused was found";
    EXPECT_STREQ(snapshot["semanticType"].GetString(), "city");
    // The token must equal the bus's token for the same control, proving inspect found the very
    // control that was focused.
    EXPECT_EQ(snapshot["elementToken"].GetInt64(), accessibility->token(city));
    // Named from the process: its executable.
    EXPECT_STREQ(snapshot["applicationBundleIdentifier"].GetString(),
                 GetParam().toolkit == Toolkit::qt ? "penwright_qt_form" : "penwright_gtk_form");
    // Window-relative frames are no place on the screen.
    EXPECT_TRUE(snapshot["frame"].IsNull());
}

TEST_P(CliOnWaylandSession, FillWritesTheFocusedField) {
    ASSERT_TRUE(focusControl(controlAt(*app, emailPoint.x, emailPoint.y)));
    const auto result = runCli({"fill", "--data", writeData()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto outcome = parsed(result.out);
    ASSERT_TRUE(outcome.IsObject());
    EXPECT_STREQ(outcome["status"].GetString(), "filled");
    EXPECT_STREQ(outcome["fieldType"].GetString(), "email");
    // Every other field must keep its blank value, or the map comparison fails.
    auto expected = blank;
    expected["email"] = "jane.doe@example.com";
    EXPECT_EQ(app->dump(), expected);
}

// Each case's name becomes the test's suffix through the lambda.
INSTANTIATE_TEST_SUITE_P(Sessions, CliOnWaylandSession,
                         ::testing::Values(WaylandCase{"gtk_xwayland", Toolkit::gtk, true},
                                           WaylandCase{"gtk_no_display", Toolkit::gtk, false},
                                           WaylandCase{"qt_xwayland", Toolkit::qt, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace penwright::desktop_test
