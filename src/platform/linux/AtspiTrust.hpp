#pragma once

#include <chrono>
#include <optional>

typedef struct _GDBusConnection GDBusConnection;

namespace penwright::linux_platform {

// Whether the session's accessibility switch is on and its bus reachable, remembered between
// asks: the answer costs two calls to the bus launcher, and every inspection asks. The launcher
// announces a switch change, and its own coming and going, on the session bus; either forgets
// the answer, and so does age, in case an announcement was missed. The age is long: the focus
// tick asks every two seconds, and an idle desktop must cost no calls.
class AtspiTrust {
public:
    static constexpr std::chrono::seconds maxAge{60};

    AtspiTrust();
    ~AtspiTrust();
    AtspiTrust(const AtspiTrust&) = delete;
    AtspiTrust& operator=(const AtspiTrust&) = delete;

    bool isTrusted();
    void forget() { known_.reset(); }

private:
    GDBusConnection* bus_ = nullptr;
    unsigned int switchSubscription_ = 0;
    unsigned int ownerSubscription_ = 0;
    std::optional<bool> known_;
    std::chrono::steady_clock::time_point checkedAt_;
};

} // namespace penwright::linux_platform
