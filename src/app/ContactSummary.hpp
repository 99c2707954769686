#pragma once

#include "app/ContactRecord.hpp"
#include "model/Instant.hpp"
#include "model/UserProfile.hpp"

#include <string>

namespace penwright {

// One contact as the import picker lists it and as it is written into a profile. Every field
// is empty when the contact has no such data.
struct ContactSummary {
    std::string id;
    std::string displayName;
    std::string givenName;
    std::string middleName;
    std::string familyName;
    std::string email;
    std::string phone;
    std::string company;
    std::string jobTitle;
    std::string addressLine1;
    std::string city;
    std::string state;
    std::string postalCode;
    std::string country;

    // The source's formatted name, else the given and family names joined by a space; the first
    // e-mail address, phone number and postal address; the street on one line.
    static ContactSummary summarizing(const ContactRecord& contact);

    // A copy of `profile` with this contact's names, e-mail, phone, company, job title and
    // address written in (a blank one removes the profile's value). On a Work profile the
    // e-mail and phone go to the work e-mail and work phone. Everything else is kept.
    UserProfile applying(const UserProfile& profile, Instant now) const;

    friend bool operator==(const ContactSummary&, const ContactSummary&) = default;
};

} // namespace penwright
