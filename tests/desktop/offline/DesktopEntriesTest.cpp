/*
 * Tests the desktop entry reader: parse() on entry text, the folder scan that builds the list of
 * visible entries, and match(), which picks an entry for a window from its instance, class and
 * executable. parse() takes the text, the id to give the entry and a language string, and returns
 * something that tests as false for entries it refuses. The folder tests write real files under a
 * temporary folder named after the process id and remove it when done. The matching tests build
 * one list of four entries and check which rule decides each window.
 */
#include "platform/linux/DesktopEntries.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

namespace penwright::linux_platform {
namespace {

namespace fs = std::filesystem;

TEST(DesktopEntryParsing, ReadsTheMainGroupOnly) {
    // Only the [Desktop Entry] group is read, so the later action group's Name and Exec must not
    // overwrite it. Spaces around '=' and at the line's end are trimmed from the value. The
    // executable comes from Exec after the leading env and its VAR=value: the quoted path keeps
    // its space and only its last part is kept, so "/opt/My Apps/editor" gives "editor". TryExec
    // is reduced the same way, giving "editor-bin".
    const auto entry = DesktopEntries::parse("# comment\n"
                                             "[Desktop Entry]\n"
                                             "Type=Application\n"
                                             "Name = Text Editor \n"
                                             "Exec=env LANG=C \"/opt/My Apps/editor\" %F\n"
                                             "TryExec=/usr/bin/editor-bin\n"
                                             "StartupWMClass=Editor\n"
                                             "\n"
                                             "[Desktop Action new-window]\n"
                                             "Name=New Window\n"
                                             "Exec=other --new\n",
                                             "org.example.Editor", "");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, "org.example.Editor");
    EXPECT_EQ(entry->name, "Text Editor");
    EXPECT_EQ(entry->executable, "editor");
    EXPECT_EQ(entry->tryExecutable, "editor-bin");
    EXPECT_EQ(entry->startupWMClass, "Editor");
}

// One parameter: the language string handed to parse() and the Name it should choose.
struct LanguageCase {
    const char* language;
    const char* expectedName;
};

// gtest finds this by argument lookup and uses it to print the parameter in failure messages; only
// the language is shown.
void PrintTo(const LanguageCase& language, std::ostream* out) {
    *out << '"' << language.language << '"';
}

class DesktopEntryNames : public ::testing::TestWithParam<LanguageCase> {};

// Traces through the cases below: "de_DE.UTF-8" has no Name[de_DE], so it falls back to Name[de];
// "pt_BR.UTF-8" drops the encoding and finds Name[pt_BR] before Name[pt]; "pt_PT" falls back to
// Name[pt]; "sr_RS.UTF-8@latin" matches Name[sr@latin] by language and modifier; "", "C.UTF-8" and
// "fr_FR.UTF-8" find no key and keep the plain Name.
TEST_P(DesktopEntryNames, PicksTheMostSpecificTranslation) {
    const auto entry = DesktopEntries::parse("[Desktop Entry]\nType=Application\nName=Files\n"
                                             "Name[de]=Dateien\nName[pt_BR]=Arquivos\n"
                                             "Name[pt]=Ficheiros\nName[sr@latin]=Datoteke\n",
                                             "files", GetParam().language);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, GetParam().expectedName);
}

INSTANTIATE_TEST_SUITE_P(Languages, DesktopEntryNames,
                         ::testing::Values(LanguageCase{"", "Files"},
                                           LanguageCase{"C.UTF-8", "Files"},
                                           LanguageCase{"de_DE.UTF-8", "Dateien"},
                                           LanguageCase{"pt_BR.UTF-8", "Arquivos"},
                                           LanguageCase{"pt_PT", "Ficheiros"},
                                           LanguageCase{"sr_RS.UTF-8@latin", "Datoteke"},
                                           LanguageCase{"fr_FR.UTF-8", "Files"}),
                         [](const auto& testInfo) {
                             // gtest names may hold only letters, digits and underscores, so
                             // everything but letters and digits is dropped: "de_DE.UTF-8" becomes
                             // "deDEUTF8", and the empty language, which would leave no name,
                             // becomes "none".
                             std::string name = testInfo.param.language;
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name.empty() ? std::string("none") : name;
                         });

// Three refusals: a Type other than Application, Hidden=true, and text with no [Desktop Entry]
// group at all.
TEST(DesktopEntryParsing, RefusesWhatIsNoVisibleApplication) {
    EXPECT_FALSE(DesktopEntries::parse("[Desktop Entry]\nType=Link\nName=Site\n", "site", ""));
    EXPECT_FALSE(DesktopEntries::parse("[Desktop Entry]\nType=Application\nName=Old\nHidden=true\n",
                                       "old", ""));
    EXPECT_FALSE(DesktopEntries::parse("[Other Group]\nType=Application\nName=X\n", "x", ""));
}

// Two entry folders under one root per process, with a "kde" subfolder in the user one. Any root
// left by an earlier run is removed first so its files cannot show up as entries; the destructor
// removes it again.
class DesktopEntryFolders : public ::testing::Test {
protected:
    DesktopEntryFolders()
        : root(fs::temp_directory_path() / ("penwright-entries-" + std::to_string(::getpid()))),
          user(root / "user"), system(root / "system") {
        fs::remove_all(root);
        fs::create_directories(user / "kde");
        fs::create_directories(system);
    }
    ~DesktopEntryFolders() override { fs::remove_all(root); }

    // The temporary stream creates or truncates the file and closes it at the end of the
    // statement, before any scan reads it.
    static void write(const fs::path& file, const std::string& text) {
        std::ofstream(file) << text;
    }
    // The smallest entry that parse() accepts; extra appends more key lines, each ending in a
    // newline.
    static std::string application(const std::string& name, const std::string& extra = "") {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\n" + extra;
    }

    fs::path root;
    fs::path user;
    fs::path system;
};

// The folder listed first wins per id: the user Mail replaces the system Mail, and the user Old
// with Hidden=true hides the system Old instead of letting it through. The file in the subfolder
// gets the id "kde-konsole". The .txt file and the missing folder add nothing. The list is
// expected in folder order, and by id within a folder.
TEST_F(DesktopEntryFolders, EarlierFoldersHideLaterOnesAndSubFoldersJoinTheId) {
    write(user / "org.example.Mail.desktop", application("Mail (mine)", "Exec=mail\n"));
    write(system / "org.example.Mail.desktop", application("Mail", "Exec=mail\n"));
    write(user / "org.example.Old.desktop", application("Old", "Hidden=true\n"));
    write(system / "org.example.Old.desktop", application("Old", "Exec=old\n"));
    write(user / "kde" / "konsole.desktop", application("Konsole", "Exec=konsole\n"));
    write(system / "notes.txt", "not an entry");

    const DesktopEntries entries({user, system, root / "missing"}, "");
    std::vector<std::string> ids;
    for (const auto& entry : entries.entries()) {
        ids.push_back(entry.id + "=" + entry.name);
    }
    EXPECT_EQ(ids,
              (std::vector<std::string>{"kde-konsole=Konsole", "org.example.Mail=Mail (mine)"}));
    // With only the executable given, nothing answers "old", so the system entry that Hidden hid
    // is not in the list at all.
    EXPECT_EQ(entries.match("", "", "old"), nullptr);
}

// Links are followed: one whose target is gone is passed over and the scan goes on; one that
// leads elsewhere takes the id of its own name.
TEST_F(DesktopEntryFolders, DanglingLinksAreSkippedAndLinkedEntriesKeepTheirName) {
    fs::create_directories(root / "elsewhere");
    write(root / "elsewhere" / "real.desktop", application("Linked", "Exec=linked\n"));
    // The link is named b-linked and its target real.desktop lies outside both folders; the
    // expected id is "b-linked".
    fs::create_symlink(root / "elsewhere" / "real.desktop", user / "b-linked.desktop");
    write(user / "c-good.desktop", application("Good", "Exec=good\n"));
    write(user / "kde" / "d-good.desktop", application("Also good", "Exec=also\n"));
    write(system / "e-later.desktop", application("Later", "Exec=later\n"));
    // Many, so that a folder lists some before the good entries whatever its order.
    for (int i = 0; i < 30; ++i) {
        const std::string name = "dangling-" + std::to_string(i) + ".desktop";
        // gone.desktop is never written, so each of these links points nowhere, in both the folder
        // and its subfolder.
        fs::create_symlink(root / "gone.desktop", user / name);
        fs::create_symlink(root / "gone.desktop", user / "kde" / name);
    }

    const DesktopEntries entries({user, system}, "");
    std::vector<std::string> ids;
    for (const auto& entry : entries.entries()) {
        ids.push_back(entry.id + "=" + entry.name);
    }
    // Folder order again: the three user entries, the subfolder one among them by its id, then the
    // system entry.
    EXPECT_EQ(ids, (std::vector<std::string>{"b-linked=Linked", "c-good=Good",
                                             "kde-d-good=Also good", "e-later=Later"}));
}

// Arguments for match(), passed in the order instance, class, executable, with the id expected
// back.
struct MatchCase {
    const char* description;
    const char* instance;
    const char* wmClass;
    const char* executable;
    const char* expectedId; // "" for none
};

void PrintTo(const MatchCase& match, std::ostream* out) {
    *out << match.description;
}

class DesktopEntryMatching : public ::testing::TestWithParam<MatchCase> {
protected:
    // The folder is deleted before the list is returned, so every case also checks that the list
    // keeps what it parsed and reads no file later.
    static DesktopEntries entries() {
        const fs::path folder =
            fs::temp_directory_path() / ("penwright-match-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Each entry's Name is its id, and body adds the keys that the rules look at.
        auto write = [&](const char* id, const char* body) {
            std::ofstream(folder / (std::string(id) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=" << id << "\n"
                << body;
        };
        write("org.example.Browser",
              "Exec=/usr/bin/browser-launcher %U\nStartupWMClass=Navigator\n");
        write("org.gnome.Calculator", "Exec=gnome-calculator\n");
        write("terminal", "Exec=xterm-wrapper\nTryExec=xterm\n");
        write("org.example.Nav", "Exec=navigator\n");
        DesktopEntries result({folder}, "");
        fs::remove_all(folder);
        return result;
    }
};

// The cases trace the rules: a class equal to StartupWMClass ignoring case, an instance equal to
// the whole id ignoring case, an instance equal to the id's last dotted part ("calculator" for
// "org.gnome.Calculator"), an executable equal to the last part of Exec ("browser-launcher") or of
// TryExec ("xterm"). Empty values match nothing.
TEST_P(DesktopEntryMatching, FirstMatchingRuleWins) {
    const MatchCase& match = GetParam();
    const DesktopEntries list = entries();
    const DesktopEntry* found = list.match(match.instance, match.wmClass, match.executable);
    // ASSERT_NE ends the test on null before found is dereferenced.
    if (std::string(match.expectedId).empty()) {
        EXPECT_EQ(found, nullptr);
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id, match.expectedId);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DesktopEntryMatching,
    ::testing::Values(
        // StartupWMClass beats an id whose last part is the same word ("org.example.Nav" is not
        // "Navigator", but "navigator" would be the executable of that entry).
        MatchCase{"startupClass", "navigator", "Navigator", "navigator", "org.example.Browser"},
        MatchCase{"startupClassIgnoringCase", "", "NAVIGATOR", "", "org.example.Browser"},
        MatchCase{"wholeId", "org.gnome.calculator", "", "", "org.gnome.Calculator"},
        MatchCase{"lastIdPart", "calculator", "Calculator", "", "org.gnome.Calculator"},
        MatchCase{"executable", "", "", "browser-launcher", "org.example.Browser"},
        MatchCase{"tryExec", "", "", "xterm", "terminal"},
        MatchCase{"nothing", "unknown", "Unknown", "unknown", ""},
        MatchCase{"emptyMatchesNothing", "", "", "", ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.description); });

} // namespace
} // namespace penwright::linux_platform
