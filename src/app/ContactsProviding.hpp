#pragma once

#include "app/ContactRecord.hpp"
#include "app/ContactsAuthorization.hpp"
#include "model/Expected.hpp"

#include <functional>
#include <string>

namespace penwright {

// The user's address book.
class ContactsProviding {
public:
    virtual ~ContactsProviding() = default;

    virtual ContactsAuthorization authorizationStatus() = 0;

    // Asks for access (the platform may prompt). `done` runs exactly once on the main loop, now
    // or later, with whether access is granted, or the reason the request failed.
    virtual void requestAccess(std::function<void(Expected<bool, std::string>)> done) = 0;

    // Hands every contact to `visit` in the user's sort order until `visit` answers false.
    // Fails with a description when the address book cannot be read.
    virtual Expected<Done, std::string>
    enumerate(const std::function<bool(const ContactRecord&)>& visit) = 0;
};

} // namespace penwright
