#pragma once

#include "app/ContactsProviding.hpp"

namespace penwright {

// The address book on a Linux desktop: the desktop's address-book service when it answers and
// holds contacts, else the vCard folders (contacts synchronised to files, or a desktop without
// the service). A service that fails is passed over for the folders; its error is reported
// only when the folders yield nothing either.
class DesktopContacts final : public ContactsProviding {
public:
    DesktopContacts(ContactsProviding& service, ContactsProviding& folders)
        : service_(service), folders_(folders) {}

    ContactsAuthorization authorizationStatus() override;
    void requestAccess(std::function<void(Expected<bool, std::string>)> done) override;
    Expected<Done, std::string>
    enumerate(const std::function<bool(const ContactRecord&)>& visit) override;

private:
    ContactsProviding& service_;
    ContactsProviding& folders_;
};

} // namespace penwright
