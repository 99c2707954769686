/*
 * Joins a service source and a folder source into one address book, and reads the folders whenever
 * the service is not authorized or hands over no contacts.
 */
#include "app/DesktopContacts.hpp"

namespace penwright {
namespace {

// Limited access counts as authorized, because the subset the user chose can still be read.
bool isAuthorized(ContactsAuthorization status) {
    return status == ContactsAuthorization::authorized || status == ContactsAuthorization::limited;
}

} // namespace

ContactsAuthorization DesktopContacts::authorizationStatus() {
    const ContactsAuthorization service = service_.authorizationStatus();
    return isAuthorized(service) ? service : folders_.authorizationStatus();
}

void DesktopContacts::requestAccess(std::function<void(Expected<bool, std::string>)> done) {
    if (isAuthorized(service_.authorizationStatus())) {
        done(true);
        return;
    }
    folders_.requestAccess(std::move(done));
}

Expected<Done, std::string>
DesktopContacts::enumerate(const std::function<bool(const ContactRecord&)>& visit) {
    // Set by either source's first contact; it decides whether the folders are read and which
    // result is returned.
    bool visited = false;
    auto visitCounting = [&](const ContactRecord& contact) {
        visited = true;
        return visit(contact);
    };
    Expected<Done, std::string> fromService = Done{};
    if (isAuthorized(service_.authorizationStatus())) {
        fromService = service_.enumerate(visitCounting);
        // Ends here when the service handed over contacts, or when the folders are not authorized.
        if (visited || !isAuthorized(folders_.authorizationStatus())) {
            return fromService;
        }
    }
    // If the service failed and neither source handed over a contact, the service's error is
    // returned instead of the folders' result.
    auto fromFolders = folders_.enumerate(visitCounting);
    // The service's failure says more than an empty or unreadable folder.
    return !fromService && !visited ? fromService : fromFolders;
}

} // namespace penwright
