/*
 * Turns a raw contact record into the flat summary the import picker shows, and writes such a
 * summary into a profile. Summarising takes the first e-mail address, phone number and postal
 * address and puts the street on one line. Applying copies the profile and sets twelve fields on
 * it, choosing the work or personal e-mail and phone by the profile's kind.
 */
#include "app/ContactSummary.hpp"

#include "model/SpaceSeparated.hpp"
#include "model/UnicodeText.hpp"

#include <string_view>
#include <utility>

namespace penwright {
namespace {

std::string firstOf(const std::vector<std::string>& values) {
    return values.empty() ? std::string() : values.front();
}

// Every line break ("\r\n" or "\n") becomes ", ".
std::string onOneLine(std::string_view street) {
    std::string line;
    line.reserve(street.size());
    for (std::size_t i = 0; i < street.size(); ++i) {
        // A '\r' directly before '\n' is dropped so that the pair yields a single ", ": "1 Main
        // St\r\nFlat 2" becomes "1 Main St, Flat 2". A lone '\r' is kept.
        if (street[i] == '\r' && i + 1 < street.size() && street[i + 1] == '\n') {
            continue;
        }
        if (street[i] == '\n') {
            line.append(", ");
        } else {
            line.push_back(street[i]);
        }
    }
    return line;
}

// Yields an empty name when the formatted, given and family names are all blank; the importer
// leaves such contacts out.
std::string displayNameOf(const ContactRecord& contact) {
    std::string formatted = unicode::trimmed(contact.formattedName);
    if (!formatted.empty()) {
        return formatted;
    }
    std::string joined;
    for (const std::string* part : {&contact.givenName, &contact.familyName}) {
        appendSpaceSeparated(joined, unicode::trimmed(*part));
    }
    return joined;
}

} // namespace

ContactSummary ContactSummary::summarizing(const ContactRecord& contact) {
    ContactSummary summary;
    summary.id = contact.identifier;
    summary.displayName = displayNameOf(contact);
    summary.givenName = contact.givenName;
    summary.middleName = contact.middleName;
    summary.familyName = contact.familyName;
    summary.email = firstOf(contact.emailAddresses);
    summary.phone = firstOf(contact.phoneNumbers);
    summary.company = contact.organizationName;
    summary.jobTitle = contact.jobTitle;
    // Without any postal address the five address fields stay empty.
    if (!contact.postalAddresses.empty()) {
        const ContactRecord::PostalAddress& address = contact.postalAddresses.front();
        summary.addressLine1 = onOneLine(address.street);
        summary.city = address.city;
        summary.state = address.state;
        summary.postalCode = address.postalCode;
        summary.country = address.country;
    }
    return summary;
}

UserProfile ContactSummary::applying(const UserProfile& profile, Instant now) const {
    // The profile's kind is read once; only the e-mail and phone targets depend on it.
    const bool work = profile.kind == ProfileKind::work;
    const std::pair<const std::string*, FieldType> writes[] = {
        {&givenName, FieldType::firstName},
        {&middleName, FieldType::middleName},
        {&familyName, FieldType::lastName},
        {&email, work ? FieldType::workEmail : FieldType::email},
        {&phone, work ? FieldType::workPhone : FieldType::phone},
        {&company, FieldType::company},
        {&jobTitle, FieldType::jobTitle},
        {&addressLine1, FieldType::addressLine1},
        {&city, FieldType::city},
        {&state, FieldType::state},
        {&postalCode, FieldType::postalCode},
        {&country, FieldType::country},
    };
    // Works on a copy, so `profile` is untouched. All twelve pairs are written, empty ones
    // included, and each write carries the same `now`.
    UserProfile updated = profile;
    for (const auto& [value, type] : writes) {
        updated.setValue(*value, type, now);
    }
    return updated;
}

} // namespace penwright
