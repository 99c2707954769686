/*
 * Tests that GnomeCustomShortcut adds a Super+Shift+V custom keybinding to GNOME's media-keys
 * settings and leaves the user's own shortcuts alone. Each test compiles the test copy of the two
 * schemas into its own temporary folder and gives the adder a fresh in-memory settings backend, so
 * the values the test writes live only in memory. The fixture's helpers read the ordered list of
 * keybinding paths, read one key of an entry, and plant a shortcut the way the Settings panel
 * would: they write the entry first, then append its path to the list. The last test checks the
 * command matcher on its own, with no settings involved.
 */
#include "platform/linux/GnomeCustomShortcut.hpp"

#include "support/RunProcess.hpp"

#define G_SETTINGS_ENABLE_BACKEND
#include <filesystem>
#include <fstream>
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace penwright::linux_platform {
namespace {

namespace fs = std::filesystem;
using Outcome = DesktopShortcutAdding::Outcome;

// Entry paths in these tests are this prefix plus a name and a trailing slash, for example base +
// "custom0/".
const std::string base = GnomeCustomShortcut::basePath;
// The quoted program path contains a space, so the command only matches if its words are split the
// way a shell would split them.
const std::string ourCommand = "'/opt/pen wright/penwright-cli' app smart-paste";

// Compiles the schemas in `source` into a new folder and opens them.
GSettingsSchemaSource* compiledSchemas(const fs::path& source, const fs::path& target) {
    fs::create_directories(target);
    // The returned string is freshly allocated or null, and it is freed at the g_free below once
    // it has been copied. A missing compiler only records a failure here; the fallback path then
    // fails to compile, and SetUp's ASSERT stops the test.
    gchar* compiler = g_find_program_in_path("glib-compile-schemas");
    EXPECT_NE(compiler, nullptr) << "glib-compile-schemas (libglib2.0-bin) is missing";
    const std::string program = compiler != nullptr ? compiler : "/usr/bin/glib-compile-schemas";
    g_free(compiler);
    // With --strict, glib-compile-schemas also fails on warnings. On failure its stderr is printed
    // with the exit code.
    const auto result = test_support::runProcess(
        program, {"--strict", "--targetdir=" + target.string(), source.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // With no parent source, only the schemas compiled into this folder are visible, not the
    // system's, so the adder sees exactly what the test set up. Null comes back when nothing
    // compiled, and callers ASSERT on that.
    return g_settings_schema_source_new_from_directory(target.c_str(), nullptr, TRUE, nullptr);
}

// GNOME's two schemas (a copy of their keys we use) and settings in memory.
class GnomeCustomShortcutTest : public testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name keep runs and tests from sharing a folder. TearDown
        // removes the folder again.
        folder = fs::temp_directory_path() /
                 ("penwright-shortcut-" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        schemas = compiledSchemas(PENWRIGHT_TEST_SCHEMAS, folder / "compiled");
        ASSERT_NE(schemas, nullptr);
        // A new memory backend per test means the keybinding list starts at the schema default, an
        // empty array.
        backend = g_memory_settings_backend_new();
    }
    void TearDown() override {
        if (schemas != nullptr) {
            g_settings_schema_source_unref(schemas);
        }
        if (backend != nullptr) {
            g_object_unref(backend);
        }
        fs::remove_all(folder);
    }

    // An empty path passes null, which suits the list schema with its fixed path; entries need
    // their path given. The caller owns the returned GSettings and must unref it.
    GSettings* open(const char* schemaId, const std::string& path = {}) const {
        GSettingsSchema* schema = g_settings_schema_source_lookup(schemas, schemaId, FALSE);
        GSettings* settings =
            g_settings_new_full(schema, backend, path.empty() ? nullptr : path.c_str());
        g_settings_schema_unref(schema);
        return settings;
    }

    // Walks the null-terminated string array in stored order, so tests can compare the order of
    // the list as well as its contents.
    std::vector<std::string> listed() const {
        GSettings* list = open(GnomeCustomShortcut::listSchema);
        gchar** values = g_settings_get_strv(list, "custom-keybindings");
        std::vector<std::string> paths;
        for (gchar** value = values; *value != nullptr; ++value) {
            paths.emplace_back(*value);
        }
        g_strfreev(values);
        g_object_unref(list);
        return paths;
    }

    // A shortcut the user made in the Settings panel.
    void userShortcut(const std::string& path, const char* command, const char* binding) {
        GSettings* entry = open(GnomeCustomShortcut::entrySchema, path);
        g_settings_set_string(entry, "name", "Mine");
        g_settings_set_string(entry, "command", command);
        g_settings_set_string(entry, "binding", binding);
        g_object_unref(entry);
        // Read, append, write: the new path goes after any existing ones. The pointers in `values`
        // point into `paths`, so `paths` must outlive the set_strv call, and the trailing null
        // ends the array.
        std::vector<std::string> paths = listed();
        paths.push_back(path);
        std::vector<const gchar*> values;
        for (const std::string& p : paths) {
            values.push_back(p.c_str());
        }
        values.push_back(nullptr);
        GSettings* list = open(GnomeCustomShortcut::listSchema);
        g_settings_set_strv(list, "custom-keybindings", values.data());
        g_object_unref(list);
    }

    std::string entry(const std::string& path, const char* key) const {
        GSettings* settings = open(GnomeCustomShortcut::entrySchema, path);
        gchar* value = g_settings_get_string(settings, key);
        std::string result(value);
        g_free(value);
        g_object_unref(settings);
        return result;
    }

    GnomeCustomShortcut shortcut() const {
        return GnomeCustomShortcut(ourCommand, schemas, backend);
    }

    fs::path folder;
    GSettingsSchemaSource* schemas = nullptr;
    GSettingsBackend* backend = nullptr;
};

TEST_F(GnomeCustomShortcutTest, AddsSuperShiftVBesideTheUsersShortcutsOnce) {
    userShortcut(base + "custom0/", "gnome-terminal", "<Super>t");
    GnomeCustomShortcut adder = shortcut();
    EXPECT_TRUE(adder.canAdd());
    EXPECT_FALSE(adder.isAdded());

    // A second add further down must still report added without appending a second path.
    EXPECT_EQ(adder.add(), Outcome::added);
    const std::vector<std::string> expected{base + "custom0/", base + "penwright/"};
    EXPECT_EQ(listed(), expected) << "the user's shortcut stays, ours comes after it";
    EXPECT_EQ(entry(base + "penwright/", "name"), "Penwright Smart Paste");
    EXPECT_EQ(entry(base + "penwright/", "command"), ourCommand);
    EXPECT_EQ(entry(base + "penwright/", "binding"), "<Super><Shift>v");
    EXPECT_EQ(entry(base + "custom0/", "command"), "gnome-terminal");
    EXPECT_TRUE(adder.isAdded());

    EXPECT_EQ(adder.add(), Outcome::added);
    EXPECT_EQ(listed(), expected) << "added once";
}

TEST_F(GnomeCustomShortcutTest, TheUsersOwnBindingCountsAndTheirKeysAreNotTaken) {
    // Made by hand with another install's path: nothing to add.
    userShortcut(base + "custom0/", "/usr/local/bin/penwright-cli app smart-paste", "<Ctrl>F9");
    // A hand-made entry whose command runs smart paste from a different program path counts as
    // added, and its own binding stays <Ctrl>F9.
    EXPECT_TRUE(shortcut().isAdded());
    EXPECT_EQ(shortcut().add(), Outcome::added);
    EXPECT_EQ(listed().size(), 1u);
    EXPECT_EQ(entry(base + "custom0/", "binding"), "<Ctrl>F9");
}

TEST_F(GnomeCustomShortcutTest, KeysAnotherShortcutHasAreLeftToIt) {
    // The same keys however GTK spelled them.
    for (const char* spelling : {"<Shift><Mod4>V", "<super><shift>v"}) {
        SCOPED_TRACE(spelling);
        // Rebuilding the fixture gives each spelling its own fresh backend and schema folder.
        TearDown();
        SetUp();
        userShortcut(base + "custom0/", "xdg-open ~", spelling);
        // Both spellings are refused with keysTaken, so bindings are compared after modifier
        // aliases and letter case are made equal.
        EXPECT_EQ(shortcut().add(), Outcome::keysTaken);
        EXPECT_EQ(listed().size(), 1u);
        EXPECT_FALSE(shortcut().isAdded());
    }
}

// Our usual path is held by an unrelated command, so the adder must use penwright2/ and append
// that path last.
TEST_F(GnomeCustomShortcutTest, OurPathInUseByAnotherShortcutIsNotOverwritten) {
    userShortcut(base + "penwright/", "something-else", "<Super>F1");
    EXPECT_EQ(shortcut().add(), Outcome::added);
    EXPECT_EQ(entry(base + "penwright/", "command"), "something-else");
    EXPECT_EQ(entry(base + "penwright2/", "command"), ourCommand);
    EXPECT_EQ(listed().back(), base + "penwright2/");
}

TEST_F(GnomeCustomShortcutTest, WithoutGnomesSchemasNothingIsOffered) {
    // A desktop whose schemas hold only the list, not its entries.
    const fs::path partial = folder / "partial";
    fs::create_directories(partial);
    // Only the list schema is written, with no entry schema, so the adder can neither offer nor
    // add the shortcut.
    std::ofstream(partial / "list.gschema.xml")
        << R"(<schemalist><schema id="org.gnome.settings-daemon.plugins.media-keys" )"
        << R"(path="/org/gnome/settings-daemon/plugins/media-keys/">)"
        << R"(<key name="custom-keybindings" type="as"><default>[]</default></key>)"
        << "</schema></schemalist>";
    GSettingsSchemaSource* listOnly = compiledSchemas(partial, folder / "partial-compiled");
    ASSERT_NE(listOnly, nullptr);
    GnomeCustomShortcut adder(ourCommand, listOnly, backend);
    EXPECT_FALSE(adder.canAdd());
    EXPECT_FALSE(adder.isAdded());
    EXPECT_EQ(adder.add(), Outcome::failed);
    // This source does not belong to the fixture and is freed here. Failed EXPECTs do not return
    // early, so this line is still reached.
    g_settings_schema_source_unref(listOnly);
}

// A command matches only when its words are exactly a program named penwright-cli followed by app
// smart-paste. Extra spaces and quoted paths are accepted. Extra arguments, other program names, a
// shell wrapper, an unbalanced quote and an empty string are not.
TEST(GnomeCustomShortcut, RecognisesSmartPasteCommandsByTheirWords) {
    const struct {
        std::string command;
        bool runs;
    } cases[] = {
        {"penwright-cli app smart-paste", true},
        {"/usr/bin/penwright-cli  app   smart-paste", true},
        {GnomeCustomShortcut::commandFor("/home/o'neil/my build/penwright-cli"), true},
        {"penwright-cli app smart-paste --extra", false},
        {"penwright-cli app status", false},
        {"penwright app smart-paste", false},
        {"/opt/not-penwright-cli app smart-paste", false},
        {"sh -c 'penwright-cli app smart-paste'", false},
        {"'unterminated app smart-paste", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(GnomeCustomShortcut::runsSmartPaste(c.command), c.runs);
    }
}

} // namespace
} // namespace penwright::linux_platform
