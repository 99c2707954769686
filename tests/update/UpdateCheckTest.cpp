/*
 * Tests the update controller's check path against the harness's loopback server. The tests cover
 * which feed versions lead to a download, reuse and cleanup of earlier downloads, the release-key
 * and feed-URL rules that stop any fetch, and the interval that gates automatic checks. Each test
 * publishes releases and serves a feed, builds a controller with make(), and starts a check. It
 * then calls settle() before asserting on the recorded states, the server's request counts and the
 * update folder.
 */
#include "update/UpdateHarness.hpp"
#include "update/UpdateMessages.hpp"
#include "update/ZipWriter.hpp"

#include <cstdlib>
#include <fstream>
#include <optional>

namespace penwright::update_test {
namespace {

namespace fs = std::filesystem;
using Kind = UpdateState::Kind;

// Reduces the recorded states to their kinds so a whole sequence can be compared in one EXPECT_EQ.
std::vector<Kind> kinds(const std::vector<UpdateState>& states) {
    std::vector<Kind> result;
    for (const UpdateState& state : states) {
        result.push_back(state.kind);
    }
    return result;
}

struct VersionCase {
    const char* name;
    const char* version;
    const char* build;
    bool newer;
};

class UpdateVersions : public UpdateHarness, public ::testing::WithParamInterface<VersionCase> {};

// The cases imply a running 1.9 build 99. A release is newer when its version ranks higher, with
// 1.10 above 1.9, so versions are not compared as plain text. A release with an equal version is
// newer only when its build is higher. An older or equal release returns to idle without
// requesting the archive. A newer one reports download progress 0 then 1 and is staged under
// Penwright-<version>-<build>.
TEST_P(UpdateVersions, OnlyANewerReleaseIsDownloadedAndBecomesReady) {
    const VersionCase& c = GetParam();
    publish({c.version});
    serveFeed(c.version, c.build);
    make().checkForUpdatesNow();
    settle();

    if (!c.newer) {
        EXPECT_EQ(kinds(states), (std::vector{Kind::checking, Kind::idle}));
        EXPECT_EQ(server.requests("/Penwright.zip"), 0);
        EXPECT_FALSE(controller->update());
        return;
    }
    EXPECT_EQ(kinds(states), (std::vector{Kind::checking, Kind::downloading, Kind::downloading,
                                          Kind::verifying, Kind::ready}));
    EXPECT_EQ(states[1].progress, 0.0);
    EXPECT_EQ(states[2].progress, 1.0);
    ASSERT_TRUE(controller->update());
    EXPECT_EQ(controller->update()->id, std::string(c.version) + "-" + c.build);
    EXPECT_EQ(controller->update()->minimumSystemVersion, "14.0");
    EXPECT_EQ(controller->stateDescription(),
              std::string("Update ready: Penwright ") + c.version + " (" + c.build + ")");
    EXPECT_TRUE(fs::exists(updateDirectory() / ("Penwright-" + controller->update()->id) /
                           "Penwright.app/bin/penwright"));
}

// The lambda turns each case's name into the test name suffix, such as .../MinorTenAfterNine.
INSTANTIATE_TEST_SUITE_P(AgainstRunning1_9Build99, UpdateVersions,
                         ::testing::Values(VersionCase{"MinorTenAfterNine", "1.10", "1", true},
                                           VersionCase{"SameVersionLaterBuild", "1.9", "100", true},
                                           VersionCase{"SameVersionAndBuild", "1.9", "99", false},
                                           VersionCase{"SameVersionEarlierBuild", "1.9", "98",
                                                       false},
                                           VersionCase{"Older", "1.8", "500", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// The stray file makes the staging rebuild visible: it must be gone after the second check. One
// archive request shows the verified download was reused, while two feed requests show the feed is
// still fetched every time.
TEST_F(UpdateHarness, ASecondCheckOfTheSameReleaseReusesTheArchiveAndRemakesTheStaging) {
    publish();
    serveFeed("1.10", "5");
    make().checkForUpdatesNow();
    settle();
    ASSERT_EQ(controller->state().kind, Kind::ready);
    const fs::path stray = updateDirectory() / "Penwright-1.10-5" / "left-over";
    std::ofstream(stray) << "x";

    make().checkForUpdatesNow();
    settle();
    EXPECT_EQ(controller->state().kind, Kind::ready);
    EXPECT_EQ(server.requests("/Penwright.zip"), 1);
    EXPECT_EQ(server.requests("/feed.json"), 2);
    EXPECT_FALSE(fs::exists(stray));
}

// The first check fails because no archive is served, and the second succeeds once one is
// published. So the failed download must not have left a file that could be taken for the archive.
TEST_F(UpdateHarness, AFailedDownloadLeavesNothingToReuse) {
    serveFeed("1.10", "5");
    make().checkForUpdatesNow();
    settle();
    ASSERT_EQ(controller->state().kind, Kind::failed);

    publish();
    make().checkForUpdatesNow();
    settle();
    EXPECT_EQ(controller->state().kind, Kind::ready) << controller->stateDescription();
}

// The first archive is signed with a fresh untrusted key, so verification fails. The second
// archive request shows that refused download was discarded rather than reused.
TEST_F(UpdateHarness, ARefusedArchiveIsDownloadedAgain) {
    publish({}, ReleaseKeyPair::generate());
    serveFeed("1.10", "5");
    make().checkForUpdatesNow();
    settle();
    ASSERT_EQ(controller->state().kind, Kind::failed);

    publish();
    make().checkForUpdatesNow();
    settle();
    EXPECT_EQ(controller->state().kind, Kind::ready) << controller->stateDescription();
    EXPECT_EQ(server.requests("/Penwright.zip"), 2);
}

// Plants leftovers after a successful check, then builds a new controller. Only the verified zip
// may survive in the update folder, and the .previous copy beside the installed bundle is removed
// while the installed bundle stays.
TEST_F(UpdateHarness, StartingRemovesWhatEarlierRunsLeftExceptVerifiedArchives) {
    publish();
    serveFeed("1.10", "5");
    make().checkForUpdatesNow();
    settle();
    ASSERT_EQ(controller->state().kind, Kind::ready) << controller->stateDescription();
    // An unpacked release, a download cut short, a script, and the release an update replaced.
    fs::create_directories(updateDirectory() / "Penwright-1.11-1/Penwright.app/bin");
    std::ofstream(updateDirectory() / "Penwright-1.11-1.zip.part") << "half";
    std::ofstream(updateDirectory() / "install_update.sh") << "#!/bin/sh\n";
    const fs::path installed = dir / "apps/Penwright.app";
    fs::create_directories(installed / "bin");
    fs::create_directories(dir / "apps/.Penwright.app.previous/bin");
    running.bundlePath = installed;

    make();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(updateDirectory())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"Penwright-1.10-5.zip"});
    EXPECT_FALSE(fs::exists(dir / "apps/.Penwright.app.previous"));
    EXPECT_TRUE(fs::exists(installed / "bin"));
}

// With no trusted key, an automatic check records no state at all, while a manual one fails with
// an explanation. Neither check touches the server.
TEST_F(UpdateHarness, WithoutAReleaseKeyNothingIsFetched) {
    trustedKey.reset();
    publish();
    serveFeed("1.10", "5");
    make().checkForUpdatesIfNeeded();
    settle();
    EXPECT_TRUE(states.empty());
    EXPECT_FALSE(controller->hasReleaseKey());
    controller->checkForUpdatesNow();
    settle();
    EXPECT_EQ(controller->state(),
              UpdateState::failed("This copy of Penwright was built without a release signing "
                                  "key, so it never checks for or downloads updates."));
    EXPECT_EQ(server.requests("/feed.json"), 0);
    EXPECT_EQ(server.requests("/Penwright.zip"), 0);
}

TEST_F(UpdateHarness, TheUsersCurlSettingsDoNotApply) {
    // A .curlrc that sends every response elsewhere would leave the updater nothing to read.
    const fs::path home = dir / "curl-home";
    fs::create_directories(home);
    std::ofstream(home / ".curlrc") << "output = \"" << (dir / "elsewhere").string() << "\"\n";
    // The caller's CURL_HOME is saved so it can be put back and the fake .curlrc does not reach
    // later tests.
    const char* before = std::getenv("CURL_HOME");
    const std::optional<std::string> saved =
        before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("CURL_HOME", home.c_str(), 1);
    publish();
    serveFeed("1.10", "5");
    make().checkForUpdatesNow();
    settle();
    // Restored before the assertions, so the environment is back to its earlier value whatever
    // they find.
    if (saved) {
        ::setenv("CURL_HOME", saved->c_str(), 1);
    } else {
        ::unsetenv("CURL_HOME");
    }
    EXPECT_EQ(controller->state().kind, Kind::ready) << controller->stateDescription();
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

// The interval runs on the harness scheduler. After 5 h 59 min (21540 s) a controller made again
// by make() still fetches nothing. One more minute reaches 21600 s, six hours, and the next
// automatic check fetches.
TEST_F(UpdateHarness, AutomaticChecksWaitSixHoursFromTheLastOne) {
    serveFeed("1.9", "99");
    make().checkForUpdatesIfNeeded();
    settle();
    ASSERT_EQ(server.requests("/feed.json"), 1);

    scheduler.advance(5 * 3600 + 59 * 60);
    make().checkForUpdatesIfNeeded();
    settle();
    EXPECT_EQ(server.requests("/feed.json"), 1);
    EXPECT_EQ(controller->state().kind, Kind::idle);

    scheduler.advance(60);
    controller->checkForUpdatesIfNeeded();
    settle();
    EXPECT_EQ(server.requests("/feed.json"), 2);
}

// A failed check at time zero still starts the interval, so an hour later nothing is fetched even
// though the feed is now served.
TEST_F(UpdateHarness, AFailedCheckStillCountsForTheInterval) {
    make().checkForUpdatesIfNeeded(); // nothing served: the feed cannot be fetched
    settle();
    ASSERT_EQ(controller->state().kind, Kind::failed);
    serveFeed("1.9", "99");
    scheduler.advance(3600);
    controller->checkForUpdatesIfNeeded();
    settle();
    EXPECT_EQ(server.requests("/feed.json"), 1);
}

// The manual check does not start the interval, so the automatic check right after it still
// fetches, giving two feed requests.
TEST_F(UpdateHarness, ManualChecksIgnoreTheIntervalAndDoNotMoveIt) {
    serveFeed("1.9", "99");
    make().checkForUpdatesNow();
    settle();
    make().checkForUpdatesIfNeeded();
    settle();
    EXPECT_EQ(server.requests("/feed.json"), 2);
}

struct SwitchedOffCase {
    const char* name;
    std::function<void(UpdateHarness&)> arrange;
};

// Each case starts from a working loopback feed URL and then breaks one precondition. Automatic
// checks then record no state, and manual checks fail with the same message even when the cause is
// a switch rather than the URL. The loopback URL is itself plain http, yet plain http to another
// host is refused.
TEST_F(UpdateHarness, DisabledOrSwitchedOffOrWithoutFeedNothingIsFetched) {
    const std::vector<SwitchedOffCase> cases{
        {"PENWRIGHT_DISABLE_UPDATES set, even empty",
         [](UpdateHarness& h) { h.environment["PENWRIGHT_DISABLE_UPDATES"] = ""; }},
        {"automatic checks off",
         [](UpdateHarness& h) { h.controller->automaticChecksEnabled = false; }},
        {"no feed URL", [](UpdateHarness& h) { h.environment.clear(); }},
        {"a feed URL that is not one",
         [](UpdateHarness& h) { h.environment["PenwrightUpdateFeedURL"] = "feed.json"; }},
        {"a plain http feed URL of another computer",
         [](UpdateHarness& h) {
             h.environment["PenwrightUpdateFeedURL"] = "http://releases.test/feed.json";
         }},
    };
    serveFeed("1.10", "5");
    for (const SwitchedOffCase& c : cases) {
        SCOPED_TRACE(c.name);
        environment = {{"PenwrightUpdateFeedURL", server.url("/feed.json")}};
        make();
        c.arrange(*this);
        // Cleared after make() and arrange, so only states from the checks below are counted.
        states.clear();
        controller->checkForUpdatesIfNeeded();
        settle();
        EXPECT_TRUE(states.empty());
        controller->checkForUpdatesNow();
        settle();
        EXPECT_EQ(controller->state(), UpdateState::failed("No update feed configured."));
    }
    EXPECT_EQ(server.requests("/feed.json"), 0);
}

// Lookup order, per the expectations: PenwrightUpdateFeedURL if it holds a valid URL, else
// PENWRIGHT_UPDATE_FEED_URL, else updates.conf in dir. An empty value in that file gives no URL at
// all.
TEST_F(UpdateHarness, FeedURLComesFromEitherVariableThenTheSettingsFile) {
    std::ofstream(dir / "updates.conf") << "PenwrightUpdateFeedURL=https://settings.test/f\n";
    environment = {{"PenwrightUpdateFeedURL", "not a url"},
                   {"PENWRIGHT_UPDATE_FEED_URL", "https://variable.test/f"}};
    EXPECT_EQ(make().effectiveFeedURL(), "https://variable.test/f");
    environment = {{"PenwrightUpdateFeedURL", "https://first.test/f"},
                   {"PENWRIGHT_UPDATE_FEED_URL", "https://variable.test/f"}};
    EXPECT_EQ(make().effectiveFeedURL(), "https://first.test/f");
    environment.clear();
    EXPECT_EQ(make().effectiveFeedURL(), "https://settings.test/f");
    std::ofstream(dir / "updates.conf") << "PenwrightUpdateFeedURL=\n";
    EXPECT_EQ(make().effectiveFeedURL(), std::nullopt);
}

// The second request arrives while the first check is still running and the third after it reached
// ready. Both are ignored, which leaves one feed request.
TEST_F(UpdateHarness, ANewCheckStartsOnlyFromIdleOrFailed) {
    publish();
    serveFeed("1.10", "5");
    make().checkForUpdatesNow();
    controller->checkForUpdatesNow(); // still checking
    settle();
    ASSERT_EQ(controller->state().kind, Kind::ready);
    controller->checkForUpdatesNow(); // ready
    settle();
    EXPECT_EQ(server.requests("/feed.json"), 1);
}

} // namespace
} // namespace penwright::update_test
