/*
 * Tests XdgAutostartLoginItem: which autostart folder it picks from XDG_CONFIG_HOME or HOME, the
 * desktop entry text with its quoted Exec line, writing and removing the entry file, and reading
 * whether an existing entry is enabled. It also tests LaunchAtLoginController driving an item.
 * Tests that touch files build the item with an explicit folder inside their own TempDir, so the
 * user's real configuration is never touched. The parameterised suites use PrintTo so each case is
 * named by its description.
 */
#include "app/XdgAutostartLoginItem.hpp"

#include "app/LaunchAtLoginController.hpp"
#include "unit/StoreTestSupport.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace penwright {
namespace {

namespace fs = std::filesystem;
using store_test::TempDir;

// Only the text of this path is used in the entry; the program need not exist.
const std::string program = "/usr/local/bin/penwright";

// Reads in binary mode so "\r\n" endings survive comparison. A missing file gives an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, so a test can place an entry, or something blocking one,
// before the item acts.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// --- Where the entry goes --------------------------------------------------------------------

struct DirectoryCase {
    const char* what;
    std::map<std::string, std::string> environment;
    std::optional<fs::path> expected;
};

// Makes gtest name a failing case by its description instead of dumping the struct's bytes.
void PrintTo(const DirectoryCase& c, std::ostream* out) {
    *out << c.what;
}

class AutostartDirectoryTest : public testing::TestWithParam<DirectoryCase> {};

// A relative XDG_CONFIG_HOME is skipped in favour of HOME/.config. With neither variable known
// there is no folder at all.
TEST_P(AutostartDirectoryTest, FollowsXdgConfigHome) {
    const DirectoryCase& c = GetParam();
    const EnvironmentLookup environment = [&](std::string_view name) -> std::optional<std::string> {
        const auto it = c.environment.find(std::string(name));
        return it == c.environment.end() ? std::nullopt : std::optional(it->second);
    };
    EXPECT_EQ(XdgAutostartLoginItem::defaultAutostartDirectory(environment), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutostartDirectoryTest,
    testing::Values(DirectoryCase{"XDG_CONFIG_HOME set",
                                  {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/ada"}},
                                  fs::path("/cfg/autostart")},
                    DirectoryCase{"default under the home folder",
                                  {{"HOME", "/home/ada"}},
                                  fs::path("/home/ada/.config/autostart")},
                    DirectoryCase{"relative XDG_CONFIG_HOME is ignored",
                                  {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/ada"}},
                                  fs::path("/home/ada/.config/autostart")},
                    DirectoryCase{"neither known", {}, std::nullopt}));

// --- The entry's text ------------------------------------------------------------------------

struct ExecCase {
    const char* what;
    std::string path;
    std::string execLine;
};

void PrintTo(const ExecCase& c, std::ostream* out) {
    *out << c.what;
}

class ExecLineTest : public testing::TestWithParam<ExecCase> {};

// Percent is doubled even without quotes. A space forces quotes, and inside quotes $ and " get a
// backslash. Each backslash is then doubled again for the string level, so "$" becomes \$ and then
// \\$, and one backslash ends up as four in the file.
TEST_P(ExecLineTest, QuotesAndEscapesTheProgramPath) {
    const auto entry = XdgAutostartLoginItem::desktopEntry(GetParam().path);
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Penwright\n" +
                          GetParam().execLine +
                          " --hidden\n"
                          "X-GNOME-Autostart-enabled=true\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExecLineTest,
    testing::Values(
        ExecCase{"plain path", "/usr/local/bin/penwright", "Exec=/usr/local/bin/penwright"},
        ExecCase{"space is quoted", "/opt/Pen Wright/penwright",
                 "Exec=\"/opt/Pen Wright/penwright\""},
        ExecCase{"percent is doubled", "/opt/100%/penwright", "Exec=/opt/100%%/penwright"},
        ExecCase{"dollar and quote are escaped inside quotes", "/opt/a$b\"c/penwright",
                 "Exec=\"/opt/a\\\\$b\\\\\"c/penwright\""},
        ExecCase{"backslash is escaped for the quotes and again for the string",
                 "/opt/a\\b/penwright", "Exec=\"/opt/a\\\\\\\\b/penwright\""}));

// An empty path, or one with a newline or carriage return, yields no entry at all.
TEST(XdgAutostartLoginItem, PathsThatCannotBeWrittenAreRefused) {
    for (const char* path : {"", "/opt/a\nb/penwright", "/opt/a\rb"}) {
        EXPECT_FALSE(XdgAutostartLoginItem::desktopEntry(path)) << '"' << path << '"';
    }
}

// --- Registering and unregistering -----------------------------------------------------------

TEST(XdgAutostartLoginItem, RegisterWritesTheEntryAndUnregisterRemovesIt) {
    // Registering creates the missing autostart folder and writes the entry with mode 0644,
    // leaving no other file in the folder. Unregistering removes the entry and succeeds again when
    // it is already gone.
    TempDir config;
    XdgAutostartLoginItem item(config / "autostart", program);
    EXPECT_EQ(item.entryPath(), config / "autostart" / "com.penwright.app.desktop");
    EXPECT_FALSE(item.isEnabled());

    ASSERT_TRUE(item.registerLoginItem()) << "creates the missing folder";
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(readText(item.entryPath()), *XdgAutostartLoginItem::desktopEntry(program));
    struct stat status {};
    ASSERT_EQ(::stat(item.entryPath().c_str(), &status), 0);
    // Masking with 0777 compares only the permission bits, not the file type bits.
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    std::vector<std::string> leftovers;
    for (const auto& entry : fs::directory_iterator(config / "autostart")) {
        leftovers.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(leftovers, testing::ElementsAre("com.penwright.app.desktop"))
        << "no temporary file is left behind";

    ASSERT_TRUE(item.unregisterLoginItem());
    EXPECT_FALSE(fs::exists(item.entryPath()));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(item.unregisterLoginItem()) << "already gone is fine";
}

struct EntryCase {
    const char* what;
    std::string text;
    bool enabled;
};

void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.what;
}

class ExistingEntryTest : public testing::TestWithParam<EntryCase> {};

// An entry counts as enabled unless its [Desktop Entry] group sets Hidden=true or
// X-GNOME-Autostart-enabled=false. Spaces around "=" and CRLF endings are tolerated, keys in other
// groups are ignored, and an empty file still counts as enabled.
TEST_P(ExistingEntryTest, EnabledUnlessSwitchedOff) {
    TempDir config;
    // The item is given the TempDir itself as its autostart folder.
    XdgAutostartLoginItem item(config.path(), program);
    writeText(item.entryPath(), GetParam().text);
    EXPECT_EQ(item.isEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExistingEntryTest,
    testing::Values(
        EntryCase{"plain entry", "[Desktop Entry]\nType=Application\nExec=penwright\n", true},
        EntryCase{"hidden", "[Desktop Entry]\nType=Application\nHidden=true\n", false},
        EntryCase{"hidden with spaces around", "[Desktop Entry]\nHidden = true\r\n", false},
        EntryCase{"hidden false", "[Desktop Entry]\nHidden=false\n", true},
        EntryCase{"switched off in GNOME", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n",
                  false},
        EntryCase{"hidden only in another group",
                  "[Desktop Entry]\nType=Application\n[Desktop Action x]\nHidden=true\n", true},
        EntryCase{"empty file", "", true}));

// When the existing entry is switched off, enabling replaces the whole file with the standard
// entry.
TEST(XdgAutostartLoginItem, RegisteringOverASwitchedOffEntryEnablesIt) {
    TempDir config;
    XdgAutostartLoginItem item(config.path(), program);
    writeText(item.entryPath(), "[Desktop Entry]\nHidden=true\n");
    LaunchAtLoginController controller(item);

    ASSERT_TRUE(controller.setEnabled(true));

    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(readText(item.entryPath()), *XdgAutostartLoginItem::desktopEntry(program));
}

// When the entry already counts as enabled, setEnabled(true) does not write it again.
TEST(XdgAutostartLoginItem, EnablingTwiceLeavesTheEntryAlone) {
    TempDir config;
    XdgAutostartLoginItem item(config.path(), program);
    LaunchAtLoginController controller(item);
    ASSERT_TRUE(controller.setEnabled(true));
    // A user's own edit must survive a second enable: it is not rewritten.
    writeText(item.entryPath(), "[Desktop Entry]\nType=Application\nExec=custom\n");

    EXPECT_TRUE(controller.setEnabled(true));

    EXPECT_EQ(readText(item.entryPath()), "[Desktop Entry]\nType=Application\nExec=custom\n");
}

// Each failure's message must name the path involved.
TEST(XdgAutostartLoginItem, FailuresDescribeWhatWentWrong) {
    TempDir config;
    // A file where the autostart folder should be makes registering fail.
    writeText(config / "autostart", "a file where the folder should be");
    XdgAutostartLoginItem blocked(config / "autostart", program);
    const auto registered = blocked.registerLoginItem();
    ASSERT_FALSE(registered);
    EXPECT_THAT(registered.error(), testing::HasSubstr((config / "autostart").string()));

    // An entry that is a non-empty folder cannot be removed, not even by root.
    XdgAutostartLoginItem stuck(config / "other", program);
    // Writing a file inside entryPath turns the entry path into a non-empty folder.
    writeText(stuck.entryPath() / "inside", "x");
    const auto unregistered = stuck.unregisterLoginItem();
    ASSERT_FALSE(unregistered);
    EXPECT_THAT(unregistered.error(), testing::HasSubstr(stuck.entryPath().string()));

    // No home folder, no autostart folder: nothing is written where the program was started.
    XdgAutostartLoginItem homeless("", program);
    EXPECT_FALSE(homeless.registerLoginItem());
    EXPECT_FALSE(std::filesystem::exists(homeless.entryPath()));
}

} // namespace
} // namespace penwright
