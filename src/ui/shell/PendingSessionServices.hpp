#pragma once

#include "app/OwnerAuthenticating.hpp"
#include "app/SystemSettingsOpening.hpp"

namespace penwright::ui {

// Session services whose desktop backends are not built yet. Each says so rather than pretend:
// owner authentication is refused with a reason, no settings page opens.
class UnavailableOwnerAuthentication final : public OwnerAuthenticating {
public:
    static constexpr const char* reason =
        "Unlocking with your login password is not available in this version yet.";

    Expected<Done, std::string> canAuthenticate() override {
        return unexpected(std::string(reason));
    }
    void authenticate(const std::string&, const std::string&,
                      std::function<void(Expected<bool, std::string>)> done) override {
        done(unexpected(std::string(reason)));
    }
};

class NoSettingsPages final : public SystemSettingsOpening {
public:
    void openPrivacySettings(PrivacyPane) override {}
};

} // namespace penwright::ui
