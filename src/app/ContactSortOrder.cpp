/*
 * Sorts contacts into address-book order. Each contact gets a three-part key (a primary name, the
 * given name, the formatted name), and keys are compared part by part with an ICU collator for the
 * default locale, then by identifier, then by original position. The keys are built once up front
 * and a list of indices is sorted, so the records themselves are moved only once, into their final
 * order at the end.
 */
#include "app/ContactSortOrder.hpp"

#include "model/UnicodeText.hpp"

#include <algorithm>
#include <memory>
#include <numeric>
#include <string_view>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace penwright {
namespace {

// The three texts compared in turn; each is a trimmed copy, empty when the contact has no such
// text.
struct SortKey {
    icu::UnicodeString primary;
    icu::UnicodeString secondary;
    icu::UnicodeString tertiary;
};

icu::UnicodeString unicodeOf(const std::string& text) {
    return icu::UnicodeString::fromUTF8(unicode::trimmed(text));
}

// The primary part is the first non-blank of family name, given name, formatted name and
// organization name, so a card whose only text is the organization "Acme" is filed under A.
SortKey keyOf(const ContactRecord& contact) {
    SortKey key;
    for (const std::string* candidate : {&contact.familyName, &contact.givenName,
                                         &contact.formattedName, &contact.organizationName}) {
        if (!unicode::isBlank(*candidate)) {
            key.primary = unicodeOf(*candidate);
            break;
        }
    }
    // The given name breaks ties between equal primaries, as with two contacts whose family name
    // is "Berg"; for a contact filed under its given name it only repeats the primary.
    key.secondary = unicodeOf(contact.givenName);
    key.tertiary = unicodeOf(contact.formattedName);
    return key;
}

// Returns null when no collator can be made even for the root locale; the caller then compares
// UTF-16 code units, which is case-sensitive.
std::unique_ptr<icu::Collator> makeCollator() {
    // The C locale maps to "en_US_POSIX", whose collation is byte order ("Zeta" before "berg"):
    // nobody's idea of an address book. Fall back to the root order there.
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string_view(locale.getVariant()) == "POSIX") {
        locale = icu::Locale::getRoot();
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    // A locale whose collator cannot be created gets a second try with the root locale before
    // giving up.
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (U_FAILURE(status) || !collator) {
        return nullptr;
    }
    // "berg" and "Berg" are the same name; the given name decides between them.
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

} // namespace

void sortInAddressBookOrder(std::vector<ContactRecord>& contacts) {
    std::vector<SortKey> keys;
    keys.reserve(contacts.size());
    for (const ContactRecord& contact : contacts) {
        keys.push_back(keyOf(contact));
    }
    const auto collator = makeCollator();
    // A three-way result: negative, zero or positive, as both UnicodeString::compare and the
    // collator give.
    auto compare = [&](const icu::UnicodeString& a, const icu::UnicodeString& b) {
        if (!collator) {
            return a.compare(b);
        }
        UErrorCode status = U_ZERO_ERROR;
        // Collator::compare yields -1, 0 or 1; the cast keeps that as a signed number the caller
        // can test against zero.
        return static_cast<int8_t>(collator->compare(a, b, status));
    };

    // Sorting indices instead of records keeps each key at the same position as its contact;
    // `order` starts as 0, 1, 2, …
    std::vector<std::size_t> order(contacts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (auto part : {&SortKey::primary, &SortKey::secondary, &SortKey::tertiary}) {
            if (const int result = compare(keys[a].*part, keys[b].*part); result != 0) {
                return result < 0;
            }
        }
        // Contacts with equal keys fall back to their identifiers, then to their original
        // positions, so two distinct entries never compare equal and the result does not depend on
        // std::sort being unstable.
        if (contacts[a].identifier != contacts[b].identifier) {
            return contacts[a].identifier < contacts[b].identifier;
        }
        return a < b;
    });

    // Each index occurs once in `order`, so every record is moved out of `contacts` exactly once.
    std::vector<ContactRecord> sorted;
    sorted.reserve(contacts.size());
    for (const std::size_t index : order) {
        sorted.push_back(std::move(contacts[index]));
    }
    contacts = std::move(sorted);
}

} // namespace penwright
