#pragma once

#include "app/ContactsProviding.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct PenwrightAddressBookModule;

namespace penwright::linux_platform {

// The desktop's address books as Evolution Data Server keeps them (GNOME Contacts, Evolution):
// every enabled address book, local or a synchronised account's cache, read through the
// session's address-book service. The service answering stands for permission: access is
// granted while it answers, and asking cannot change that.
//
// Every call blocks on D-Bus, each bounded by a timeout: a first call may start the services
// (about half a second), later ones take milliseconds. The service's own libraries live in the
// address-book module, loaded by the first call (LoadableModule); without the module the
// service counts as not answering.
class EdsContacts final : public ContactsProviding {
public:
    struct Timeouts {
        // For the source registry to answer, started on demand if it is not running.
        std::chrono::milliseconds registry{3000};
        // For one address book to open and hand over its contacts; a book that takes longer
        // is left out.
        std::chrono::milliseconds book{5000};
    };

    EdsContacts();
    explicit EdsContacts(Timeouts timeouts);
    // The module looked for at these paths instead of where the program's are.
    EdsContacts(Timeouts timeouts, std::vector<std::string> modulePaths);
    ~EdsContacts() override;
    EdsContacts(const EdsContacts&) = delete;
    EdsContacts& operator=(const EdsContacts&) = delete;

    ContactsAuthorization authorizationStatus() override;
    void requestAccess(std::function<void(Expected<bool, std::string>)> done) override;
    Expected<Done, std::string>
    enumerate(const std::function<bool(const ContactRecord&)>& visit) override;

private:
    struct Registry;

    Expected<Done, std::string> connect();

    Timeouts timeouts_;
    std::vector<std::string> modulePaths_;
    const PenwrightAddressBookModule* module_ = nullptr;
    std::unique_ptr<Registry> registry_;
};

} // namespace penwright::linux_platform
