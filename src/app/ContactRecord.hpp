#pragma once

#include <string>
#include <vector>

namespace penwright {

// One entry of an address book as a contacts source yields it, before it is summarised. Texts
// are empty when the entry has no such data.
struct ContactRecord {
    struct PostalAddress {
        std::string street; // may hold several lines separated by "\n"
        std::string city;
        std::string state;
        std::string postalCode;
        std::string country;

        friend bool operator==(const PostalAddress&, const PostalAddress&) = default;
    };

    std::string identifier;
    std::string givenName;
    std::string middleName;
    std::string familyName;
    // The source's own formatted full name; empty when it has none.
    std::string formattedName;
    std::string organizationName;
    std::string jobTitle;
    std::vector<std::string> emailAddresses;
    std::vector<std::string> phoneNumbers;
    std::vector<PostalAddress> postalAddresses;

    friend bool operator==(const ContactRecord&, const ContactRecord&) = default;
};

} // namespace penwright
