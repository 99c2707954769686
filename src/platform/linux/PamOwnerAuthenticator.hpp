#pragma once

#include "app/OwnerAuthenticating.hpp"
#include "app/PasswordPrompting.hpp"
#include "model/Clock.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace penwright::linux_platform {

class GlibScheduler;

// The owner proves who they are with their login password, checked by PAM (service
// "penwright", /etc/pam.d/penwright) for the user running us. The password is asked through
// `prompt`; PAM runs on a worker thread, since a wrong password can keep it busy for seconds, and
// the answer comes back on the main loop through `loop`. After three failures in a row, every
// attempt waits 30 seconds after the last failure: PAM's own delay is the system's policy, this
// one is ours. The loop, the prompt and the clock must outlive the authenticator; destroying it
// waits for a check in progress and drops its answer.
class PamOwnerAuthenticator final : public OwnerAuthenticating {
public:
    static constexpr const char* serviceName = "penwright";
    static constexpr const char* cancelledText = "Authentication was cancelled.";
    static constexpr int failuresBeforeWait = 3;
    static constexpr double waitSeconds = 30;

    // `configDirectory`: a folder of PAM service files to use instead of the system's (tests).
    PamOwnerAuthenticator(GlibScheduler& loop, PasswordPrompting& prompt, const Clock& clock,
                          std::optional<std::filesystem::path> configDirectory = std::nullopt);
    ~PamOwnerAuthenticator() override;
    PamOwnerAuthenticator(const PamOwnerAuthenticator&) = delete;
    PamOwnerAuthenticator& operator=(const PamOwnerAuthenticator&) = delete;

    Expected<Done, std::string> canAuthenticate() override;
    void authenticate(const std::string& reason, const std::string& cancelTitle,
                      std::function<void(Expected<bool, std::string>)> done) override;

    // "Try again in N seconds." while attempts wait, counted on the clock.
    static std::string waitText(int seconds);

private:
    using Answer = std::function<void(Expected<bool, std::string>)>;
    void check(SecureBytes password, Answer done);
    // On the main loop: PAM's failure, or nothing when the password was accepted.
    void finish(const std::optional<std::string>& failure, const Answer& done);
    std::optional<std::string> previousError() const;

    GlibScheduler& loop_;
    PasswordPrompting& prompt_;
    const Clock& clock_;
    std::optional<std::filesystem::path> configDirectory_;
    std::string user_;
    // Main loop only: whether answers may still be delivered.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool busy_ = false; // a prompt is open or PAM is checking
    int failuresInARow_ = 0;
    std::optional<std::string> lastFailure_;
    std::optional<Instant> waitUntil_;
    std::thread worker_;
};

} // namespace penwright::linux_platform
