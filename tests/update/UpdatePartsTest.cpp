/*
 * Unit tests for the update pieces that need no server or controller. They cover version ordering,
 * state texts, feed decoding with its checks on names, URLs and UTF-8, zip entry paths and sizes,
 * and the hidden folder names beside an installed release. Most tests run a table of fixed inputs
 * against expected results.
 */
#include "update/InstalledRelease.hpp"
#include "update/NumericVersion.hpp"
#include "update/UpdateFeed.hpp"
#include "update/UpdateState.hpp"
#include "update/ZipEntries.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

TEST(NumericVersion, ComparesDigitRunsAsNumbers) {
    struct Case {
        const char* left;
        const char* right;
        std::strong_ordering order;
    };
    // Digit runs compare by value, so leading zeros do not count: "1.09" equals "1.9". A longer
    // version with an equal prefix is greater, letters compare as well, and "" sorts below "0".
    const Case cases[] = {
        {"1.10", "1.9", std::strong_ordering::greater},
        {"100", "99", std::strong_ordering::greater},
        {"1.9", "1.9", std::strong_ordering::equal},
        {"1.09", "1.9", std::strong_ordering::equal},
        {"1.9.1", "1.9", std::strong_ordering::greater},
        {"1.9", "1.9.1", std::strong_ordering::less},
        {"2.0b", "2.0a", std::strong_ordering::greater},
        {"", "0", std::strong_ordering::less},
    };
    for (const Case& c : cases) {
        // strong_ordering cannot be printed, so it is compared with == and the two inputs are
        // printed on failure.
        EXPECT_TRUE(compareNumerically(c.left, c.right) == c.order) << c.left << " vs " << c.right;
    }
}

TEST(UpdateStateText, DescribesEveryState) {
    const Update update{"1.10-5", "1.10", "5", "14.0", "https://a.test/z", std::nullopt};
    // 0.999 shows as 99%, so the percentage is truncated, not rounded.
    const std::pair<UpdateState, const char*> cases[] = {
        {UpdateState::downloading(0), "Downloading update (0%)\u2026"},
        {UpdateState::downloading(0.999), "Downloading update (99%)\u2026"},
        {UpdateState::downloading(1), "Downloading update (100%)\u2026"},
        {UpdateState::ready(update), "Update ready: Penwright 1.10 (5)"},
        {UpdateState::failed("Install failed: x"), "Install failed: x"},
        {UpdateState::of(UpdateState::Kind::idle), "No update in progress"},
        {UpdateState::of(UpdateState::Kind::checking), "Checking for updates\u2026"},
        {UpdateState::of(UpdateState::Kind::verifying), "Verifying update signature\u2026"},
        {UpdateState::of(UpdateState::Kind::installing), "Installing update\u2026"},
        {UpdateState::of(UpdateState::Kind::installed), "Update installed; relaunching\u2026"},
    };
    for (const auto& [state, text] : cases) {
        EXPECT_EQ(state.description(), text);
    }
}

TEST(UpdateFeed, CarriesTheOptionalKeys) {
    const auto update = decodeUpdateFeed(
        R"({"version": "2.0", "build": "7", "downloadURL": "https://a.test/P.zip",)"
        R"( "minMacOS": "15.1", "releaseNotes": "Faster."})");
    ASSERT_TRUE(update) << update.error();
    // The id joins version and build with a hyphen: "2.0" and "7" give "2.0-7". The minMacOS key
    // fills minimumSystemVersion.
    EXPECT_EQ(update->id, "2.0-7");
    EXPECT_EQ(update->minimumSystemVersion, "15.1");
    EXPECT_EQ(update->releaseNotes, "Faster.");
}

TEST(UpdateFeed, EveryTextItReadsIsUtf8) {
    const auto withNotes = [](const char* notes) {
        return std::string(
                   R"({"version": "2", "build": "7", "downloadURL": "https://a.test/P.zip",)"
                   R"( "releaseNotes": ")") +
               notes + R"("})";
    };
    // A valid escaped surrogate pair decodes to one four-byte UTF-8 sequence.
    const auto paired = decodeUpdateFeed(withNotes(R"(2\ud83d\ude00)"));
    ASSERT_TRUE(paired) << paired.error();
    EXPECT_EQ(paired->releaseNotes, "2\xF0\x9F\x98\x80");
    // Escapes of half a pair would decode to bytes that are not UTF-8.
    for (const char* notes : {R"(\udc00)", R"(2\ude00)", R"(\ud83d)", R"(\ud83dx)"}) {
        const auto update = decodeUpdateFeed(withNotes(notes));
        ASSERT_FALSE(update) << notes;
        EXPECT_EQ(
            update.error().rfind("The update feed could not be read: invalid JSON at offset ", 0),
            0u)
            << update.error();
    }
    // Raw text bytes that are not valid UTF-8 are refused too, even without any escape.
    EXPECT_FALSE(decodeUpdateFeed(withNotes("\xED\xB0\x80")));
}

TEST(UpdateFeed, VersionAndBuildMustBeReleaseNames) {
    struct Case {
        const char* version;
        const char* build;
        const char* error; // nullptr: accepted
    };
    const char* const characters = "only letters, digits and . _ + - are allowed.";
    const char* const name = "not a version or build number.";
    const Case cases[] = {
        {"1.10", "5", nullptr},
        {"2.0-rc.1+git_7", "A-b.9", nullptr},
        {"1.10", "1/../../canary", characters},
        {"../canary", "5", characters},
        {"1.10", "..", name},
        {".", "5", name},
        {"", "5", name},
        {"1.10", "", name},
        {"1.10", "5 beta", characters},
        {"1.10", "5\\n", characters},
        {"1.10", "5;rm", characters},
        {"1.1\\u0000", "5", characters},
        {"1.10", "\u00e9", characters},
    };
    for (const Case& c : cases) {
        const auto update =
            decodeUpdateFeed(std::string(R"({"version": ")") + c.version + R"(", "build": ")" +
                             c.build + R"(", "downloadURL": "https://a.test/P.zip"})");
        SCOPED_TRACE(std::string(c.version) + " / " + c.build);
        if (c.error == nullptr) {
            EXPECT_TRUE(update) << update.error();
            continue;
        }
        ASSERT_FALSE(update);
        // The version is checked first, so the error names build only when the version is a valid
        // name.
        const std::string key = isReleaseName(c.version) ? "build" : "version";
        EXPECT_EQ(update.error(), "The update feed could not be read: " + key + ": " + c.error);
    }
}

TEST(UpdateFeed, OnlyHttpsOrPlainHttpToThisComputerIsFetched) {
    EXPECT_TRUE(isUpdateURL("https://releases.test/feed.json"));
    EXPECT_TRUE(isUpdateURL("http://127.0.0.1:8080/feed.json"));
    EXPECT_TRUE(isUpdateURL("http://localhost/feed.json"));
    EXPECT_TRUE(isUpdateURL("http://[::1]:8080/feed.json"));
    EXPECT_FALSE(isUpdateURL("http://releases.test/feed.json"));
    EXPECT_FALSE(isUpdateURL("http://127.0.0.1.evil.test/feed.json"));
    EXPECT_FALSE(isUpdateURL("ftp://releases.test/feed.json"));
    EXPECT_FALSE(isUpdateURL("file:///etc/passwd"));
}

TEST(ZipEntries, OnlyEntriesThatStayInsidePass) {
    // The lambda lets each case be written as a brace list that builds the vector.
    const auto stays = [](std::vector<ZipEntry> entries) { return zipEntriesStayInside(entries); };
    EXPECT_TRUE(stays({{"P.app/", false}, {"P.app/bin/p", false}, {"P.app/lib", true}}));
    // Only a whole ".." path component counts, so "..hidden" passes. Backslash separators,
    // absolute paths, empty names and entries below one flagged true all fail.
    EXPECT_TRUE(stays({{"P.app/..hidden", false}}));
    EXPECT_FALSE(stays({{"P.app/../x", false}}));
    EXPECT_FALSE(stays({{"..", false}}));
    EXPECT_FALSE(stays({{"/etc/x", false}}));
    EXPECT_FALSE(stays({{"P.app\\..\\x", false}}));
    EXPECT_FALSE(stays({{"P.app/lib", true}, {"P.app/lib/x", false}}));
    EXPECT_FALSE(stays({{"", false}}));
}

TEST(ZipEntries, TheDirectoryGivesEachEntrysUnpackedSizeAndTheTotalSaturates) {
    EXPECT_EQ(totalUncompressedSize({{"a", false, 10}, {"b", false, 32}}), 42u);
    // The sum saturates instead of wrapping: (UINT64_MAX - 1) + 5 gives UINT64_MAX.
    EXPECT_EQ(totalUncompressedSize({{"a", false, UINT64_MAX - 1}, {"b", false, 5}}), UINT64_MAX);
    // A buffer too short to hold a whole directory record gives no directory.
    EXPECT_FALSE(readZipDirectory(std::string_view("PK\x05\x06 too short")));
}

TEST(InstalledRelease, TheNewAndThePreviousReleaseWaitHiddenBesideIt) {
    // Both folders are hidden siblings: a dot, the release folder's name, then .new or .previous.
    // A trailing slash on the input is ignored.
    EXPECT_EQ(incomingReleaseFolder("/opt/Penwright.app"),
              std::filesystem::path("/opt/.Penwright.app.new"));
    EXPECT_EQ(previousReleaseFolder("/opt/Penwright.app/"),
              std::filesystem::path("/opt/.Penwright.app.previous"));
}

TEST(InstalledRelease, OnlyAProgramInsideAReleaseFolderHasOne) {
    EXPECT_EQ(installedReleaseBundle("/opt/Penwright.app/bin/penwright"),
              std::filesystem::path("/opt/Penwright.app"));
    // The ".." is resolved first. Only a program below bin inside a folder ending in .app has a
    // release, so the other three paths give nullopt.
    EXPECT_EQ(installedReleaseBundle("/opt/Penwright.app/bin/../bin/penwright"),
              std::filesystem::path("/opt/Penwright.app"));
    EXPECT_EQ(installedReleaseBundle("/usr/bin/penwright"), std::nullopt);
    EXPECT_EQ(installedReleaseBundle("/work/build/dev/src/penwright"), std::nullopt);
    EXPECT_EQ(installedReleaseBundle("/opt/Penwright.app/penwright"), std::nullopt);
}

} // namespace
} // namespace penwright
