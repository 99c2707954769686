/*
 * Unit tests run ContactsImporter::fetch against sim::SimContacts. Its contacts list acts as the
 * address book, its visitedCount records how many contacts the enumeration reached, and its
 * enumerationError makes the enumeration fail. Results are compared by display name in order, and
 * the visited count shows that fetching stops once the limit is reached and that unnamed contacts
 * are skipped without counting towards it.
 */
#include "app/ContactsImporter.hpp"

#include "platform/sim/SimContacts.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace penwright {
namespace {

using ::testing::ElementsAreArray;

// The identifier joins the names with no separator, so it is unique only while the name pairs
// differ.
ContactRecord named(std::string given, std::string family) {
    ContactRecord contact;
    contact.identifier = "id-" + given + family;
    contact.givenName = std::move(given);
    contact.familyName = std::move(family);
    return contact;
}

// A contact with data but nothing to list it under.
ContactRecord unnamed(std::string identifier) {
    // It has an e-mail and a company but no name, and the fetch cases expect it to be skipped.
    ContactRecord contact;
    contact.identifier = std::move(identifier);
    contact.emailAddresses = {"someone@example.org"};
    contact.organizationName = "Some Company";
    return contact;
}

std::vector<std::string> namesOf(const std::vector<ContactSummary>& summaries) {
    std::vector<std::string> names;
    for (const ContactSummary& summary : summaries) {
        names.push_back(summary.displayName);
    }
    return names;
}

// expectedVisited counts every contact the enumeration reached, skipped ones included.
struct FetchCase {
    const char* what;
    std::vector<ContactRecord> book;
    std::size_t limit;
    std::vector<std::string> expectedNames;
    std::size_t expectedVisited; // how far the enumeration went before it stopped
};

void PrintTo(const FetchCase& c, std::ostream* out) {
    *out << c.what;
}

class FetchTest : public testing::TestWithParam<FetchCase> {};

TEST_P(FetchTest, ListsNamedContactsInOrderUpToTheLimit) {
    const FetchCase& c = GetParam();
    sim::SimContacts contacts;
    contacts.contacts = c.book;

    auto fetched = ContactsImporter::fetch(contacts, c.limit);

    ASSERT_TRUE(fetched);
    EXPECT_THAT(namesOf(*fetched), ElementsAreArray(c.expectedNames));
    EXPECT_EQ(contacts.visitedCount, c.expectedVisited);
}

// The limit zero case still expects one contact visited; the empty book visits none and lists
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchTest,
    testing::Values(
        FetchCase{"all fit",
                  {named("Ada", "Lovelace"), named("Charles", "Babbage")},
                  10,
                  {"Ada Lovelace", "Charles Babbage"},
                  2},
        FetchCase{"contacts without a name are skipped",
                  {unnamed("u1"), named("Ada", "Lovelace"), unnamed("u2"), named("", "Babbage")},
                  10,
                  {"Ada Lovelace", "Babbage"},
                  4},
        FetchCase{"stops as soon as the limit is reached",
                  {named("A", "1"), named("B", "2"), named("C", "3"), named("D", "4")},
                  2,
                  {"A 1", "B 2"},
                  2},
        FetchCase{"skipped contacts do not count towards the limit",
                  {named("A", "1"), unnamed("u1"), unnamed("u2"), named("B", "2"), named("C", "3")},
                  2,
                  {"A 1", "B 2"},
                  4},
        FetchCase{"limit zero lists nothing", {named("A", "1")}, 0, {}, 1},
        FetchCase{"empty book", {}, 250, {}, 0}));

TEST(ContactsImporter, AThousandContactsYieldTheFirst250Named) {
    sim::SimContacts contacts;
    std::vector<std::string> expected;
    // Every index divisible by 3, starting at 0, is unnamed, so named indices run 1, 2, 4, 5 and
    // onwards; expected stops growing at 250 names.
    for (int i = 0; i < 1000; ++i) {
        if (i % 3 == 0) {
            contacts.contacts.push_back(unnamed("u" + std::to_string(i)));
            continue;
        }
        contacts.contacts.push_back(named("Person", std::to_string(i)));
        if (expected.size() < 250) {
            expected.push_back("Person " + std::to_string(i));
        }
    }

    auto fetched = ContactsImporter::fetch(contacts, 250);

    ASSERT_TRUE(fetched);
    EXPECT_THAT(namesOf(*fetched), ElementsAreArray(expected));
    // The 250th named contact is number 374 (every third is unnamed): nothing after it is read.
    EXPECT_EQ(contacts.visitedCount, 375u);
}

// fetch must give the same summary that summarizing gives for the contact, including the joined
// street.
TEST(ContactsImporter, SummariesCarryTheContactsFields) {
    sim::SimContacts contacts;
    ContactRecord contact = named("Ada", "Lovelace");
    contact.emailAddresses = {"ada@example.org"};
    contact.postalAddresses = {{"1 Main St\nFlat 2", "London", "", "N1", "UK"}};
    contacts.contacts = {contact};

    auto fetched = ContactsImporter::fetch(contacts, 250);

    ASSERT_TRUE(fetched);
    ASSERT_EQ(fetched->size(), 1u);
    EXPECT_EQ(fetched->front(), ContactSummary::summarizing(contact));
    EXPECT_EQ(fetched->front().addressLine1, "1 Main St, Flat 2");
}

// The sim's error text must come back unchanged, and no partial list is returned even though the
// book holds a contact.
TEST(ContactsImporter, EnumerationFailureIsPassedOn) {
    sim::SimContacts contacts;
    contacts.contacts = {named("Ada", "Lovelace")};
    contacts.enumerationError = "The address book could not be read.";

    auto fetched = ContactsImporter::fetch(contacts, 250);

    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error(), "The address book could not be read.");
}

} // namespace
} // namespace penwright
