#include "platform/linux/PamOwnerAuthenticator.hpp"

#include "platform/linux/GlibScheduler.hpp"
#include "unit/StoreTestSupport.hpp"

#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace penwright::linux_platform {
namespace {

namespace fs = std::filesystem;
using Answer = Expected<bool, std::string>;

constexpr const char* testPassword = "correct horse 7";

SecureBytes bytesOf(const std::string& text) {
    return SecureBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The password dialog as a test answers it: each ask is recorded and answered with the next
// scripted reply (a password, or nothing for Cancel).
class ScriptedPrompt final : public PasswordPrompting {
public:
    struct Ask {
        std::string reason;
        std::string cancelTitle;
        std::optional<std::string> previousError;
    };
    std::vector<Ask> asks;
    std::deque<std::optional<std::string>> replies;

    void ask(const std::string& reason, const std::string& cancelTitle,
             std::optional<std::string> previousError,
             std::function<void(std::optional<SecureBytes>)> answer) override {
        asks.push_back(Ask{reason, cancelTitle, std::move(previousError)});
        if (replies.empty()) {
            ADD_FAILURE() << "asked for a password the test did not script";
            answer(std::nullopt);
            return;
        }
        auto reply = std::move(replies.front());
        replies.pop_front();
        answer(reply ? std::optional(bytesOf(*reply)) : std::nullopt);
    }
};

// PAM with a service file of the test's own in a scratch folder. The password check is a
// pam_exec script that is handed the password PAM got from us, notes each run in a log and
// accepts only the test password.
class PamOwnerAuthenticatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(folder / "check.sh") << "#!/bin/sh\n"
                                           << "echo run >> '" << (folder / "runs").string() << "'\n"
                                           << "password=$(tr -d '\\000')\n"
                                           << "[ \"$password\" = '" << testPassword << "' ]\n";
        fs::permissions(folder / "check.sh", fs::perms::owner_all);
    }

    void writeService(const std::string& auth, const std::string& account = "pam_permit.so") {
        std::ofstream(folder / PamOwnerAuthenticator::serviceName)
            << "auth required " << auth << "\naccount required " << account << "\n";
    }
    std::string passwordCheck() const {
        return "pam_exec.so quiet expose_authtok " + (folder / "check.sh").string();
    }
    int scriptRuns() const {
        std::ifstream log(folder / "runs");
        int runs = 0;
        for (std::string line; std::getline(log, line);) {
            ++runs;
        }
        return runs;
    }

    // Asks once and waits, within a bound, for the answer on the main loop.
    Answer authenticate() {
        std::optional<Answer> answer;
        authenticator.authenticate("Unlock your data", "Cancel",
                                   [&answer](Answer given) { answer = std::move(given); });
        EXPECT_TRUE(scheduler.runUntil([&] { return answer.has_value(); }, 20))
            << "no answer from PAM";
        return answer.value_or(unexpected(std::string("(no answer)")));
    }

    store_test::TempDir folder;
    GlibScheduler scheduler;
    ManualClock clock;
    ScriptedPrompt prompt;
    PamOwnerAuthenticator authenticator{scheduler, prompt, clock, folder.path()};
};

struct ServiceCase {
    const char* name;
    bool checkPassword; // auth by the script; else by `auth`
    const char* auth;
    const char* account;
    const char* typed;
    std::optional<std::string> failure; // PAM's text; none: success
};

TEST_F(PamOwnerAuthenticatorTest, AnswersWithPamsVerdictOnTheMainLoop) {
    const ServiceCase cases[] = {
        {"permit", false, "pam_permit.so", "pam_permit.so", "anything", std::nullopt},
        {"deny", false, "pam_deny.so", "pam_permit.so", "anything", "Authentication failure"},
        {"account refused", false, "pam_permit.so", "pam_deny.so", "anything",
         "Authentication failure"},
        {"right password", true, "", "pam_permit.so", testPassword, std::nullopt},
        {"wrong password", true, "", "pam_permit.so", "correct horse", "System error"},
        {"empty password", true, "", "pam_permit.so", "", "System error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeService(c.checkPassword ? passwordCheck() : c.auth, c.account);
        PamOwnerAuthenticator fresh(scheduler, prompt, clock, folder.path());
        ASSERT_TRUE(fresh.canAuthenticate());
        prompt.replies.push_back(c.typed);
        const auto mainThread = std::this_thread::get_id();
        std::optional<Answer> answer;
        std::thread::id answeredOn;
        fresh.authenticate("Unlock your data", "Cancel", [&](Answer given) {
            answer = std::move(given);
            answeredOn = std::this_thread::get_id();
        });
        EXPECT_FALSE(answer) << "answered inside the call, before PAM could run";
        ASSERT_TRUE(scheduler.runUntil([&] { return answer.has_value(); }, 20));
        EXPECT_EQ(answeredOn, mainThread);
        if (c.failure) {
            ASSERT_FALSE(*answer);
            EXPECT_EQ(answer->error(), *c.failure);
        } else {
            ASSERT_TRUE(*answer) << answer->error();
            EXPECT_TRUE(**answer);
        }
    }
    EXPECT_EQ(scriptRuns(), 3) << "the password check ran once per password case";
}

TEST_F(PamOwnerAuthenticatorTest, CancelAnswersWithoutAskingPam) {
    writeService(passwordCheck());
    prompt.replies.push_back(std::nullopt);
    const Answer answer = authenticate();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), PamOwnerAuthenticator::cancelledText);
    EXPECT_EQ(scriptRuns(), 0);
    ASSERT_EQ(prompt.asks.size(), 1u);
    EXPECT_EQ(prompt.asks[0].reason, "Unlock your data");
    EXPECT_EQ(prompt.asks[0].cancelTitle, "Cancel");
    EXPECT_EQ(prompt.asks[0].previousError, std::nullopt);
}

TEST_F(PamOwnerAuthenticatorTest, WaitsThirtySecondsAfterThreeFailuresInARow) {
    writeService(passwordCheck());
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        prompt.replies.push_back("wrong");
        EXPECT_FALSE(authenticate());
        clock.advance(1);
    }
    // The prompt said what went wrong, and before the third try that a wait would follow.
    ASSERT_EQ(prompt.asks.size(), 3u);
    EXPECT_EQ(prompt.asks[1].previousError, "System error.");
    EXPECT_EQ(prompt.asks[2].previousError,
              "System error. After another failure, unlocking waits 30 seconds.");

    // 3 s after the third failure: answered at once, nobody asked, PAM not run.
    clock.advance(2);
    std::optional<Answer> answer;
    authenticator.authenticate("Unlock your data", "Cancel",
                               [&answer](Answer given) { answer = std::move(given); });
    ASSERT_TRUE(answer) << "a waiting attempt is answered at once";
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error(), "Too many failed attempts. Try again in 27 seconds.");
    EXPECT_EQ(prompt.asks.size(), 3u);
    EXPECT_EQ(scriptRuns(), 3);

    // Once the wait is over the password is asked again; the right one starts afresh.
    clock.advance(27);
    prompt.replies.push_back(testPassword);
    const Answer accepted = authenticate();
    ASSERT_TRUE(accepted) << accepted.error();
    EXPECT_EQ(prompt.asks.size(), 4u);
    prompt.replies.push_back("wrong");
    EXPECT_FALSE(authenticate());
    prompt.replies.push_back("wrong");
    EXPECT_FALSE(authenticate());
    EXPECT_EQ(prompt.asks.size(), 6u) << "a success resets the count of failures";
}

TEST_F(PamOwnerAuthenticatorTest, EveryFailureDuringTheWaitStartsItAgain) {
    writeService("pam_deny.so");
    for (int attempt = 0; attempt < 3; ++attempt) {
        prompt.replies.push_back("wrong");
        EXPECT_FALSE(authenticate());
    }
    clock.advance(30);
    prompt.replies.push_back("wrong");
    EXPECT_FALSE(authenticate());
    clock.advance(29.5);
    std::optional<Answer> answer;
    authenticator.authenticate("Unlock your data", "Cancel",
                               [&answer](Answer given) { answer = std::move(given); });
    ASSERT_TRUE(answer && !*answer);
    EXPECT_EQ(answer->error(), PamOwnerAuthenticator::waitText(1));
    EXPECT_EQ(answer->error(), "Too many failed attempts. Try again in 1 second.");
    EXPECT_EQ(prompt.asks.size(), 4u);
}

// A login with a second factor asks for a code after the password: the password goes to the
// first hidden prompt only, and the check ends with the question it cannot answer.
TEST_F(PamOwnerAuthenticatorTest, OnlyTheFirstHiddenPromptGetsThePassword) {
    const fs::path log = folder / "prompts";
    writeService(std::string(PENWRIGHT_TWO_PROMPT_PAM_MODULE) + " " + log.string());
    prompt.replies.push_back(testPassword);
    const Answer answer = authenticate();
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(),
              "Your login also asks \u201cVerification code\u201d, which Penwright cannot answer");
    std::ifstream prompts(log);
    const std::string answered{std::istreambuf_iterator<char>(prompts),
                               std::istreambuf_iterator<char>()};
    EXPECT_EQ(answered, "password\n") << "the password was handed to the code prompt too";
    // The next ask says why the last one failed.
    prompt.replies.push_back(std::nullopt);
    authenticate();
    ASSERT_EQ(prompt.asks.size(), 2u);
    EXPECT_EQ(prompt.asks[1].previousError,
              "Your login also asks \u201cVerification code\u201d, which Penwright cannot answer.");
}

TEST_F(PamOwnerAuthenticatorTest, ACheckInProgressIsNotAnsweredAfterDestruction) {
    // The script takes a moment, so the authenticator goes while PAM is still checking.
    std::ofstream(folder / "slow.sh") << "#!/bin/sh\nsleep 0.3\n";
    fs::permissions(folder / "slow.sh", fs::perms::owner_all);
    writeService("pam_exec.so quiet " + (folder / "slow.sh").string());
    bool answered = false;
    {
        PamOwnerAuthenticator leaving(scheduler, prompt, clock, folder.path());
        prompt.replies.push_back(testPassword);
        leaving.authenticate("Unlock your data", "Cancel",
                             [&answered](Answer) { answered = true; });
    }
    bool drained = false;
    scheduler.schedule(0.2, [&drained] { drained = true; });
    scheduler.runUntil([&drained] { return drained; }, 5);
    EXPECT_FALSE(answered);
}

TEST(PamOwnerAuthenticatorStart, SaysWhyWhenPamCannotStart) {
    store_test::TempDir empty; // no service file, not even "other"
    GlibScheduler scheduler;
    ManualClock clock;
    ScriptedPrompt prompt;
    PamOwnerAuthenticator authenticator(scheduler, prompt, clock, empty.path());
#if defined(__SANITIZE_ADDRESS__)
    // libpam 1.5.2 leaks 96 bytes of its own when pam_start finds no configuration.
    __lsan::ScopedDisabler libpamLeaks;
#endif
    const auto available = authenticator.canAuthenticate();
    ASSERT_FALSE(available);
    EXPECT_EQ(available.error(),
              "Your login password cannot be checked: Critical error - immediate abort.");
}

} // namespace
} // namespace penwright::linux_platform
