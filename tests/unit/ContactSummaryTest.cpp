/*
 * Unit tests for ContactSummary cover two steps. summarizing flattens a ContactRecord into single
 * strings, taking the first e-mail, first phone and first postal address and building a display
 * name; applying writes twelve of those fields into a copy of a UserProfile. The name and street
 * rules run as parameterised cases, printed by their what field. The applying cases start from a
 * profile in which every FieldType holds a marked old value and two custom values exist. They then
 * build the expected map from what is written and what is removed, so any field touched by mistake
 * shows as a difference.
 */
#include "app/ContactSummary.hpp"

#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <string>

namespace penwright {
namespace {

using FT = FieldType;

// Two distinct instants make the change of updatedAt from created to importedAt visible.
const Instant created{1000.0};
const Instant importedAt{2000.0};

// Every list holds two entries, and the first street has two lines, so taking the first entry and
// joining its lines can both be observed.
ContactRecord fullContact() {
    ContactRecord contact;
    contact.identifier = "A1";
    contact.givenName = "Ada";
    contact.middleName = "King";
    contact.familyName = "Lovelace";
    contact.formattedName = "Ada King Lovelace";
    contact.organizationName = "Analytical Engines";
    contact.jobTitle = "Programmer";
    contact.emailAddresses = {"ada@example.org", "countess@example.org"};
    contact.phoneNumbers = {"+44 20 7946 0000", "+44 20 7946 0001"};
    contact.postalAddresses = {
        {"12 St James's Square\nFlat 3", "London", "Greater London", "SW1Y 4JH", "United Kingdom"},
        {"Other Street", "Other", "", "", ""}};
    return contact;
}

// --- Summarising a contact -------------------------------------------------------------------

TEST(ContactSummary, SummarisesFirstEntriesAndPutsTheStreetOnOneLine) {
    const ContactSummary summary = ContactSummary::summarizing(fullContact());
    EXPECT_EQ(summary.id, "A1");
    EXPECT_EQ(summary.displayName, "Ada King Lovelace");
    EXPECT_EQ(summary.givenName, "Ada");
    EXPECT_EQ(summary.middleName, "King");
    EXPECT_EQ(summary.familyName, "Lovelace");
    EXPECT_EQ(summary.email, "ada@example.org");
    EXPECT_EQ(summary.phone, "+44 20 7946 0000");
    EXPECT_EQ(summary.company, "Analytical Engines");
    EXPECT_EQ(summary.jobTitle, "Programmer");
    // The newline in the first street becomes a comma and a space; the second address is ignored
    // entirely.
    EXPECT_EQ(summary.addressLine1, "12 St James's Square, Flat 3");
    EXPECT_EQ(summary.city, "London");
    EXPECT_EQ(summary.state, "Greater London");
    EXPECT_EQ(summary.postalCode, "SW1Y 4JH");
    EXPECT_EQ(summary.country, "United Kingdom");
}

TEST(ContactSummary, ContactWithoutEntriesLeavesThoseFieldsEmpty) {
    ContactRecord contact;
    contact.identifier = "B2";
    contact.familyName = "Babbage";
    // Empty lists must give empty strings rather than failing or taking anything from other
    // fields.
    const ContactSummary summary = ContactSummary::summarizing(contact);
    EXPECT_EQ(summary.email, "");
    EXPECT_EQ(summary.phone, "");
    EXPECT_EQ(summary.addressLine1, "");
    EXPECT_EQ(summary.country, "");
}

struct NameCase {
    const char* what;
    std::string formatted;
    std::string given;
    std::string family;
    std::string organization;
    std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.what;
}

class DisplayNameTest : public testing::TestWithParam<NameCase> {};

// The formatted name, trimmed, is used when it is not blank; otherwise the non-blank given and
// family names are joined with one space.
TEST_P(DisplayNameTest, UsesFormattedNameElseGivenAndFamily) {
    const NameCase& c = GetParam();
    ContactRecord contact;
    contact.formattedName = c.formatted;
    contact.givenName = c.given;
    contact.familyName = c.family;
    contact.organizationName = c.organization;
    EXPECT_EQ(ContactSummary::summarizing(contact).displayName, c.expected);
}

// The last case expects an empty display name even when an organisation is set, so a company alone
// never names the contact.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayNameTest,
    testing::Values(
        NameCase{"formatted name wins", "Dr. Ada Lovelace", "Ada", "Lovelace", "",
                 "Dr. Ada Lovelace"},
        NameCase{"formatted name is trimmed", "  Ada Lovelace \n", "", "", "", "Ada Lovelace"},
        NameCase{"given and family without formatted name", "", "Ada", "Lovelace", "",
                 "Ada Lovelace"},
        NameCase{"blank formatted name falls back", " \t ", "Ada", "Lovelace", "", "Ada Lovelace"},
        NameCase{"only a family name", "", "", "Lovelace", "", "Lovelace"},
        NameCase{"only a given name", "", "Ada", "", "", "Ada"},
        NameCase{"blank given name is left out", "", "  ", "Lovelace", "", "Lovelace"},
        NameCase{"no name at all, even with a company", "", "", "", "Analytical Engines", ""}));

struct StreetCase {
    const char* what;
    std::string street;
    std::string expected;
};

void PrintTo(const StreetCase& c, std::ostream* out) {
    *out << c.what;
}

class StreetLineTest : public testing::TestWithParam<StreetCase> {};

// The street's lines are joined with a comma and a space; the other address parts are left empty
// here.
TEST_P(StreetLineTest, JoinsLinesWithCommaAndSpace) {
    ContactRecord contact;
    contact.postalAddresses = {{GetParam().street, "", "", "", ""}};
    EXPECT_EQ(ContactSummary::summarizing(contact).addressLine1, GetParam().expected);
}

// The Windows line break case expects CR LF to act as one break, with no stray carriage return
// left in the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreetLineTest,
    testing::Values(StreetCase{"one line", "1 Main St", "1 Main St"},
                    StreetCase{"two lines", "1 Main St\nFlat 2", "1 Main St, Flat 2"},
                    StreetCase{"three lines", "Building A\n1 Main St\nFlat 2",
                               "Building A, 1 Main St, Flat 2"},
                    StreetCase{"windows line break", "1 Main St\r\nFlat 2", "1 Main St, Flat 2"}));

// --- Applying a contact to a profile ---------------------------------------------------------

// Every kind holds an old value, plus custom values, so that what is kept is visible.
UserProfile fullProfile(ProfileKind kind) {
    // Each type's old value holds its raw name, so a value wrongly written or kept shows which
    // type it belongs to.
    std::map<FT, std::string> values;
    for (FT type : allCases<FT>()) {
        values[type] = "old " + std::string(rawValue(type));
    }
    return UserProfile(Uuid::random(), kind, std::string("Mine"), values,
                       {{"Badge", "B-17"}, {"Locker", "4"}}, created);
}

// written and removed together must name exactly twelve types, as the test checks; every other
// type must keep its old value.
struct ApplyCase {
    const char* what;
    ProfileKind kind;
    ContactSummary contact;
    std::map<FT, std::string> written; // kinds that take the contact's value
    std::set<FT> removed;              // kinds the contact has no value for
};

void PrintTo(const ApplyCase& c, std::ostream* out) {
    *out << c.what;
}

// The middle name is blank rather than empty; it must remove the old value just as an empty one
// would.
ContactSummary sparseContact() {
    ContactSummary contact;
    contact.id = "S";
    contact.displayName = "Ada";
    contact.givenName = "Ada";
    contact.middleName = "   "; // blank: removes like an empty value
    contact.email = "ada@example.org";
    contact.city = "London";
    return contact;
}

class ApplyingTest : public testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyingTest, OverwritesTheTwelveKindsAndKeepsEverythingElse) {
    const ApplyCase& c = GetParam();
    const UserProfile before = fullProfile(c.kind);

    // applying returns a new profile; the original is compared afterwards to show it was not
    // changed.
    const UserProfile after = c.contact.applying(before, importedAt);

    // Starts from the old values, overwrites the written types and erases the removed ones, giving
    // the only map the result may equal.
    std::map<FT, std::string> expected = before.values;
    for (const auto& [type, value] : c.written) {
        expected[type] = value;
    }
    for (FT type : c.removed) {
        expected.erase(type);
    }
    // A guard on the case table itself, so a case that forgets a type fails instead of passing
    // silently.
    EXPECT_EQ(c.written.size() + c.removed.size(), 12u) << "the case must cover all twelve";
    EXPECT_EQ(after.values, expected);
    EXPECT_EQ(after.customValues, before.customValues);
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.kind, before.kind);
    EXPECT_EQ(after.displayName, "Mine");
    EXPECT_EQ(after.updatedAt, importedAt);
    EXPECT_EQ(before.updatedAt, created) << "the original is left as it was";
}

// Built once from fullContact, so all cases share the same summary.
const ContactSummary full = ContactSummary::summarizing(fullContact());

// What the full contact writes, its e-mail and phone under the given kinds.
std::map<FT, std::string> fullContactWrites(FT emailKind, FT phoneKind) {
    // Twelve entries, one per type applying writes, with the e-mail and phone placed under
    // whichever kinds the profile uses.
    return {{FT::firstName, "Ada"},
            {FT::middleName, "King"},
            {FT::lastName, "Lovelace"},
            {emailKind, "ada@example.org"},
            {phoneKind, "+44 20 7946 0000"},
            {FT::company, "Analytical Engines"},
            {FT::jobTitle, "Programmer"},
            {FT::addressLine1, "12 St James's Square, Flat 3"},
            {FT::city, "London"},
            {FT::state, "Greater London"},
            {FT::postalCode, "SW1Y 4JH"},
            {FT::country, "United Kingdom"}};
}

// For a Work profile, the e-mail and phone go to workEmail and workPhone. The sparse Work case
// expects workPhone removed while the plain email and phone keep their old values, because
// applying never writes them for that kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyingTest,
    testing::Values(
        ApplyCase{"full contact into Personal",
                  ProfileKind::personal,
                  full,
                  fullContactWrites(FT::email, FT::phone),
                  {}},
        ApplyCase{"full contact into Work: e-mail and phone go to the work kinds",
                  ProfileKind::work,
                  full,
                  fullContactWrites(FT::workEmail, FT::workPhone),
                  {}},
        ApplyCase{"sparse contact into Personal removes what it lacks",
                  ProfileKind::personal,
                  sparseContact(),
                  {{FT::firstName, "Ada"}, {FT::email, "ada@example.org"}, {FT::city, "London"}},
                  {FT::middleName, FT::lastName, FT::phone, FT::company, FT::jobTitle,
                   FT::addressLine1, FT::state, FT::postalCode, FT::country}},
        ApplyCase{
            "sparse contact into Work removes the work phone, keeps plain e-mail and phone",
            ProfileKind::work,
            sparseContact(),
            {{FT::firstName, "Ada"}, {FT::workEmail, "ada@example.org"}, {FT::city, "London"}},
            {FT::middleName, FT::lastName, FT::workPhone, FT::company, FT::jobTitle,
             FT::addressLine1, FT::state, FT::postalCode, FT::country}}));

} // namespace
} // namespace penwright
