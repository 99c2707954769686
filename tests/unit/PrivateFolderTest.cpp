/*
 * Tests the rules for the data folder: a path is used only if it resolves to a directory owned by
 * the current user that no group or other user can write, judged through a link as well. Each case
 * in a shared table builds a folder in a scratch directory. The tests run checkPrivateFolder,
 * which must change nothing, then preparePrivateFolder, which narrows an accepted folder to 0700
 * and leaves a refused one alone. The same table drives the instance lock and legacy profile
 * tests, so adding a case extends all of them.
 */
#include "store/PrivateFolder.hpp"

#include "StoreTestSupport.hpp"
#include "app/InstanceLock.hpp"
#include "store/ProfileStore.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace penwright {
namespace {

using store_test::TempDir;
namespace fs = std::filesystem;

// A user ID other than the test's own; cases that chown to it run only as root.
constexpr uid_t nobody = 65534;

// A complete legacy profile record.
const std::string legacyRecord = R"({"name":"Planted","email":"","phone":"","address":"",)"
                                 R"("company":"","orderNumber":"","serialNumber":""})";

// Keeps the permission bits plus setuid, setgid and sticky, so 01777 and 0777 compare as different
// modes. A failed stat leaves info zeroed and yields 0.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

void makeFolder(const fs::path& path, mode_t mode) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0); // chmod: the umask would narrow mkdir's mode
}

struct FolderCase {
    const char* name;
    // Builds the case inside the scratch folder and returns the path to hand over.
    std::function<fs::path(const fs::path& scratch)> arrange;
    // Whether both check and prepare should succeed for the arranged path.
    bool accepted;
    bool needsRoot = false; // only root can give a folder to another user
};

const std::vector<FolderCase>& folderCases() {
    static const std::vector<FolderCase> cases = {
        {"own folder 0700",
         [](const fs::path& s) {
             makeFolder(s / "data", 0700);
             return s / "data";
         },
         true},
        {"own folder 0755 (readable, not writable by others)",
         [](const fs::path& s) {
             makeFolder(s / "data", 0755);
             return s / "data";
         },
         true},
        {"trailing separator",
         [](const fs::path& s) {
             makeFolder(s / "data", 0700);
             // The string form keeps the trailing slash, which a path join would not add.
             return fs::path((s / "data").string() + "/");
         },
         true},
        {"writable by everyone",
         [](const fs::path& s) {
             makeFolder(s / "data", 0777);
             return s / "data";
         },
         false},
        {"writable by everyone, sticky",
         [](const fs::path& s) {
             // The sticky bit does not rescue a folder that others can write.
             makeFolder(s / "data", 01777);
             return s / "data";
         },
         false},
        {"writable by the group",
         [](const fs::path& s) {
             makeFolder(s / "data", 0770);
             return s / "data";
         },
         false},
        {"writable by others only",
         [](const fs::path& s) {
             // Only the others' write bit is set and the group bits are clear, so this refuses on
             // others alone.
             makeFolder(s / "data", 0702);
             return s / "data";
         },
         false},
        {"a file, not a folder",
         [](const fs::path& s) {
             store_test::writeBytes(s / "data", store_test::bytesOf("x"));
             return s / "data";
         },
         false},
        {"own link to own folder",
         [](const fs::path& s) {
             makeFolder(s / "real", 0700);
             fs::create_directory_symlink(s / "real", s / "data");
             return s / "data";
         },
         true},
        {"own link to a folder writable by everyone",
         [](const fs::path& s) {
             // The link itself belongs to the user, but the folder it points to is what gets
             // judged, so the target's 0777 mode refuses it.
             makeFolder(s / "real", 0777);
             fs::create_directory_symlink(s / "real", s / "data");
             return s / "data";
         },
         false},
        {"folder of another user",
         [](const fs::path& s) {
             makeFolder(s / "data", 0700);
             EXPECT_EQ(::chown((s / "data").c_str(), nobody, nobody), 0);
             return s / "data";
         },
         false, true},
        {"own link to a folder of another user",
         [](const fs::path& s) {
             makeFolder(s / "real", 0700);
             EXPECT_EQ(::chown((s / "real").c_str(), nobody, nobody), 0);
             fs::create_directory_symlink(s / "real", s / "data");
             return s / "data";
         },
         false, true},
        {"link of another user to own folder",
         [](const fs::path& s) {
             makeFolder(s / "real", 0700);
             fs::create_directory_symlink(s / "real", s / "data");
             // lchown changes the owner of the link, not of the folder it points to, so only the
             // link belongs to nobody.
             EXPECT_EQ(::lchown((s / "data").c_str(), nobody, nobody), 0);
             return s / "data";
         },
         false, true},
    };
    return cases;
}

bool canGiveAway() {
    return ::geteuid() == 0;
}

TEST(PrivateFolder, OnlyAFolderOfThisUserWritableByItAloneIsUsed) {
    for (const FolderCase& c : folderCases()) {
        SCOPED_TRACE(c.name);
        // Without root the chown in arrange would fail, so those cases are skipped rather than
        // reported.
        if (c.needsRoot && !canGiveAway()) {
            continue;
        }
        TempDir scratch;
        const fs::path folder = c.arrange(scratch.path());
        const mode_t before = modeOf(folder);

        const auto checked = checkPrivateFolder(folder);
        EXPECT_EQ(bool(checked), c.accepted);
        EXPECT_EQ(modeOf(folder), before) << "checking changes nothing";

        const auto prepared = preparePrivateFolder(folder);
        EXPECT_EQ(bool(prepared), c.accepted);
        if (c.accepted) {
            // Accepted folders come back 0700 whatever they started with; 0755, for example, loses
            // the group and others' read bits.
            EXPECT_EQ(modeOf(folder), 0700u) << "narrowed to the owner";
        } else {
            EXPECT_NE(prepared.error().find("will not use the data folder"), std::string::npos);
            EXPECT_EQ(modeOf(folder), before) << "a refused folder is left as it was";
        }
    }
}

TEST(PrivateFolder, AMissingFolderIsCreatedForTheOwnerAlone) {
    TempDir scratch;
    const fs::path folder = scratch / "share" / "Penwright";
    // umask 0 lets any mode asked for at creation through, so a 0700 result shows the folder code
    // sets the mode itself; the old mask is restored before any assertion can return early.
    const mode_t mask = ::umask(0);
    const auto prepared = preparePrivateFolder(folder);
    ::umask(mask);
    ASSERT_TRUE(prepared) << prepared.error();
    EXPECT_EQ(modeOf(folder), 0700u);
    // Checking never creates: a path that does not exist is refused.
    EXPECT_FALSE(checkPrivateFolder(scratch / "absent"));
}

// The refusal reaches every way in: the instance lock (where the application stops at start)
// writes no lock file and the legacy profile is not read.
TEST(PrivateFolder, ARefusedFolderIsNeitherLockedNorMigratedFrom) {
    for (const FolderCase& c : folderCases()) {
        if (c.accepted || (c.needsRoot && !canGiveAway())) {
            continue;
        }
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const fs::path folder = c.arrange(scratch.path());
        // The file case cannot hold a planted profile, so only the lock refusal is checked for it.
        const bool isFolder = fs::is_directory(folder);
        const fs::path planted = folder / "personal-profile.json";
        if (isFolder) {
            store_test::writeBytes(planted, store_test::bytesOf(legacyRecord));
        }

        const auto lock = InstanceLock::acquire(folder);
        ASSERT_FALSE(lock);
        EXPECT_NE(lock.error().find("will not use the data folder"), std::string::npos);
        if (isFolder) {
            EXPECT_FALSE(fs::exists(folder / InstanceLock::fileName)) << "nothing written";
            // A refused folder makes load return an empty profile even though a valid record was
            // planted there.
            EXPECT_EQ(ProfileStore(planted).load(), PersonalProfile{});
        }
    }
}

TEST(PrivateFolder, TheLegacyProfileOfAnAcceptedFolderIsRead) {
    TempDir scratch;
    const fs::path planted = scratch / "personal-profile.json";
    store_test::writeBytes(planted, store_test::bytesOf(legacyRecord));
    // The same record outside any refusal loads, which shows the empty result above comes from the
    // folder check and not from the record.
    EXPECT_NE(ProfileStore(planted).load(), PersonalProfile{}) << "the control case reads it";
}

TEST(InstanceLock, ALinkInPlaceOfTheLockFileIsNotFollowed) {
    TempDir scratch;
    const fs::path target = scratch / "elsewhere";
    // The link points to a path that does not exist, so creating the lock file through it would
    // make that file appear.
    fs::create_symlink(target, scratch / InstanceLock::fileName);
    const auto lock = InstanceLock::acquire(scratch.path());
    EXPECT_FALSE(lock);
    EXPECT_FALSE(fs::exists(target)) << "no file created through the link";
}

} // namespace
} // namespace penwright
