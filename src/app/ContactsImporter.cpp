/*
 * Collects summaries from a contacts source, skips those without a display name, and stops the
 * source's enumeration as soon as `limit` summaries are held.
 */
#include "app/ContactsImporter.hpp"

namespace penwright::ContactsImporter {

Expected<std::vector<ContactSummary>, std::string> fetch(ContactsProviding& contacts,
                                                         std::size_t limit) {
    std::vector<ContactSummary> summaries;
    auto enumerated = contacts.enumerate([&](const ContactRecord& contact) {
        // With a limit of 0 the first visit stops the enumeration at once, so the result is empty.
        if (summaries.size() >= limit) {
            return false;
        }
        ContactSummary summary = ContactSummary::summarizing(contact);
        if (!summary.displayName.empty()) {
            summaries.push_back(std::move(summary));
        }
        return summaries.size() < limit;
    });
    if (!enumerated) {
        return unexpected(enumerated.error());
    }
    return summaries;
}

} // namespace penwright::ContactsImporter
