/*
 * Drives a SessionAuthenticator against a simulated owner authenticator and simulated session
 * events, running unlock tasks in a TaskScope. The Harness counts onChange calls and can either
 * let the simulator answer a prompt at once or leave it pending until answerPrompt is called. The
 * tests cover the starting state, a table of unlock outcomes and their effect on lock state and
 * lastError, explicit locking, locking on screen sleep and session resignation, and dropping
 * observers and late answers after destruction.
 */
#include "app/SessionAuthenticator.hpp"

#include "platform/TaskScope.hpp"
#include "platform/sim/SimOwnerAuthenticator.hpp"
#include "platform/sim/SimSessionEvents.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace penwright {
namespace {

const std::string reason = "View and edit your private Penwright vault";

struct Harness {
    sim::SimOwnerAuthenticator owner;
    sim::SimSessionEvents events;
    // Held by unique_ptr so a test can destroy it early. Because it is declared after owner and
    // events, it is built after them and destroyed before them.
    std::unique_ptr<SessionAuthenticator> authenticator =
        std::make_unique<SessionAuthenticator>(owner, events);
    // Declared after the authenticator, so pending tasks are dropped before the authenticator is
    // destroyed.
    TaskScope scope;
    int changes = 0;

    Harness() {
        // Counts notifications so the lock test can check that only a real state change reports
        // one.
        authenticator->onChange = [this] { ++changes; };
    }

    // Starts an unlock; the answer lands in the returned slot when it arrives.
    std::shared_ptr<std::optional<bool>> startUnlock() {
        // Shared between the caller and the completion callback, and stays empty until the task
        // finishes.
        auto result = std::make_shared<std::optional<bool>>();
        scope.spawn<bool>(authenticator->unlock(reason), [result](bool r) { *result = r; });
        return result;
    }

    // Sets promptAnswer so the simulator answers immediately, then clears it so later unlocks wait
    // for answerPrompt. value() throws if the task did not complete synchronously.
    bool unlockWith(Expected<bool, std::string> answer) {
        owner.promptAnswer = std::move(answer);
        auto result = startUnlock();
        owner.promptAnswer.reset();
        return result->value();
    }
};

class SessionAuthenticatorTest : public Harness, public testing::Test {};

TEST_F(SessionAuthenticatorTest, StartsLockedWithoutError) {
    EXPECT_FALSE(authenticator->isUnlocked());
    EXPECT_EQ(authenticator->lastError(), std::nullopt);
    // The constructor registers two observers; StopsObservingWhenDestroyed expects this count to
    // fall to zero.
    EXPECT_EQ(events.observerCount(), 2u);
}

struct UnlockCase {
    const char* what;
    bool unlockedBefore;
    std::optional<std::string> unavailableReason;
    std::optional<Expected<bool, std::string>> answer; // absent: not prompted
    bool expectedResult;
    bool expectedUnlocked;
    std::optional<std::string> expectedError;
};

void PrintTo(const UnlockCase& c, std::ostream* out) {
    *out << c.what;
}

class UnlockTest : public Harness, public testing::TestWithParam<UnlockCase> {};

TEST_P(UnlockTest, SetsTheLockAndErrorFromTheOutcome) {
    const UnlockCase& c = GetParam();
    // The priming unlock runs before unavailableReason is set, so an unlocked start can still
    // succeed.
    if (c.unlockedBefore) {
        ASSERT_TRUE(unlockWith(true));
    } else {
        // A stale error from an earlier attempt, to see whether it is replaced or cleared.
        ASSERT_FALSE(unlockWith(unexpected(std::string("Earlier failure."))));
    }
    // Drops the prompts recorded while priming, so the size check below counts only this attempt.
    owner.prompts.clear();
    owner.unavailableReason = c.unavailableReason;

    auto result = startUnlock();
    if (c.answer) {
        ASSERT_EQ(owner.prompts.size(), 1u);
        EXPECT_EQ(owner.prompts[0].reason, reason);
        EXPECT_EQ(owner.prompts[0].cancelTitle, "Cancel");
        // The slot is still empty because the simulator has no preset answer.
        EXPECT_FALSE(*result) << "waits for the owner";
        owner.answerPrompt(*c.answer);
    } else {
        EXPECT_TRUE(owner.prompts.empty()) << "nobody to ask";
    }

    ASSERT_TRUE(*result);
    EXPECT_EQ(**result, c.expectedResult);
    EXPECT_EQ(authenticator->isUnlocked(), c.expectedUnlocked);
    EXPECT_EQ(authenticator->lastError(), c.expectedError);
}

const std::string cancelled = "Authentication was cancelled by the user.";

// A false answer locks even a session that was unlocked, but an error leaves the lock state alone.
// An empty unavailable reason is replaced by a generic message.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnlockTest,
    testing::Values(UnlockCase{"success unlocks and clears the error", false, std::nullopt, true,
                               true, true, std::nullopt},
                    UnlockCase{"a negative answer stays locked without error", false, std::nullopt,
                               false, false, false, std::nullopt},
                    UnlockCase{"a negative answer relocks", true, std::nullopt, false, false, false,
                               std::nullopt},
                    UnlockCase{"cancelling keeps it locked with the cancellation text", false,
                               std::nullopt, unexpected(cancelled), false, false, cancelled},
                    UnlockCase{"a failure leaves an unlocked archive unlocked", true, std::nullopt,
                               unexpected(cancelled), false, true, cancelled},
                    UnlockCase{"unavailable with the platform's reason", false,
                               "No password is set for this account.", std::nullopt, false, false,
                               "No password is set for this account."},
                    UnlockCase{"unavailable without a reason", false, "", std::nullopt, false,
                               false, "Login password authentication is unavailable."},
                    UnlockCase{"unavailable leaves an unlocked archive unlocked", true, "",
                               std::nullopt, false, true,
                               "Login password authentication is unavailable."}));

// The sequence ends unlocked with a stale error: the cancellation error is cleared by the success,
// then the unavailable attempt sets the generic message without relocking.
TEST_F(SessionAuthenticatorTest, LockHidesTheArchiveAndForgetsTheError) {
    ASSERT_FALSE(unlockWith(unexpected(cancelled)));
    ASSERT_TRUE(unlockWith(true));
    owner.unavailableReason = "";
    ASSERT_FALSE(unlockWith(true));
    ASSERT_TRUE(authenticator->isUnlocked());
    const int before = changes;

    authenticator->lock();

    EXPECT_FALSE(authenticator->isUnlocked());
    EXPECT_EQ(authenticator->lastError(), std::nullopt);
    EXPECT_EQ(changes, before + 1);
    // A second lock on an already locked session must not fire onChange.
    authenticator->lock();
    EXPECT_EQ(changes, before + 1) << "already locked: nothing to tell";
}

TEST_F(SessionAuthenticatorTest, ScreenSleepAndSessionChangesLock) {
    const std::pair<const char*, std::function<void()>> triggers[] = {
        {"screens sleep", [this] { events.screensDidSleep(); }},
        {"session resigns", [this] { events.sessionDidResignActive(); }},
    };
    // Unlocks again on each pass, because the previous trigger locked it.
    for (const auto& [what, happen] : triggers) {
        ASSERT_TRUE(unlockWith(true)) << what;
        happen();
        EXPECT_FALSE(authenticator->isUnlocked()) << what;
    }
}

TEST_F(SessionAuthenticatorTest, StopsObservingWhenDestroyed) {
    authenticator.reset();
    EXPECT_EQ(events.observerCount(), 0u);
    events.screensDidSleep(); // nobody left to lock: must not touch the destroyed object
}

// The prompt is still pending when the authenticator is destroyed; the late answer must complete
// the task with false instead of reaching the destroyed object.
TEST_F(SessionAuthenticatorTest, AnswerAfterTheAuthenticatorIsGoneIsDropped) {
    auto result = startUnlock();
    ASSERT_TRUE(owner.hasPendingPrompt());
    authenticator.reset();

    owner.answerPrompt(true);

    ASSERT_TRUE(*result);
    EXPECT_FALSE(**result);
}

TEST_F(SessionAuthenticatorTest, TaskDroppedBeforeTheAnswerChangesNothing) {
    {
        // Destroying this scope drops the unlock task while its prompt is still open, so the later
        // true answer has nothing to resume.
        TaskScope shortLived;
        shortLived.spawn<bool>(authenticator->unlock(reason));
        ASSERT_TRUE(owner.hasPendingPrompt());
    }
    owner.answerPrompt(true);
    EXPECT_FALSE(authenticator->isUnlocked());
}

} // namespace
} // namespace penwright
