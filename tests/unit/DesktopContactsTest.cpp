/*
 * Tests DesktopContacts, a composite over two simulated contact backends: a primary "service" and
 * a fallback "folders". Each Source describes one side's authorization, its contacts and an
 * optional enumeration error, and applyTo copies that onto a sim::SimContacts before the composite
 * is built over both. The parameterized cases fix which side enumeration reads and which status
 * and error come out: the service is read when it yields contacts, and the folders are read
 * otherwise. Two more tests check that a visitor which stops ends the walk without falling back to
 * the folders, and that access is requested from the folders only when the service is absent.
 */
#include "app/DesktopContacts.hpp"

#include "platform/sim/SimContacts.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace penwright {
namespace {

using ::testing::ElementsAreArray;

// Only the identifier is set, because the tests compare identifiers and nothing else.
ContactRecord contact(std::string identifier) {
    ContactRecord record;
    record.identifier = std::move(identifier);
    return record;
}

// One side of the composite: whether it answers, what it holds, how it fails.
struct Source {
    // Defaults to a reachable, authorized side with no contacts and no error.
    ContactsAuthorization status = ContactsAuthorization::authorized;
    std::vector<std::string> identifiers;
    std::optional<std::string> error;

    // Contacts are appended, so a sim that already holds contacts keeps them.
    void applyTo(sim::SimContacts& contacts) const {
        contacts.status = status;
        for (const std::string& identifier : identifiers) {
            contacts.contacts.push_back(contact(identifier));
        }
        contacts.enumerationError = error;
    }
};

// Stands for a missing service: denied, empty and failing, so both the status path and the error
// path see it as absent.
const Source absent{ContactsAuthorization::denied, {}, "not reachable"};

struct ChoiceCase {
    const char* what;
    Source service;
    Source folders;
    ContactsAuthorization expectedStatus;
    std::vector<std::string> expectedIdentifiers;
    // When set, enumerate must fail with exactly this message; when unset, it must succeed.
    std::optional<std::string> expectedError;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.what;
}

class DesktopContactsChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DesktopContactsChoiceTest, ReadsTheServiceElseTheFolders) {
    const ChoiceCase& c = GetParam();
    sim::SimContacts service;
    sim::SimContacts folders;
    c.service.applyTo(service);
    c.folders.applyTo(folders);
    DesktopContacts contacts(service, folders);

    EXPECT_EQ(contacts.authorizationStatus(), c.expectedStatus);
    std::vector<std::string> identifiers;
    // The visitor always returns true, so every contact of the chosen side is collected.
    auto enumerated = contacts.enumerate([&](const ContactRecord& record) {
        identifiers.push_back(record.identifier);
        return true;
    });
    if (c.expectedError) {
        ASSERT_FALSE(enumerated);
        EXPECT_EQ(enumerated.error(), *c.expectedError);
    } else {
        ASSERT_TRUE(enumerated) << enumerated.error();
    }
    // Checked even when enumeration fails, so an error case must also have delivered no
    // identifiers.
    EXPECT_THAT(identifiers, ElementsAreArray(c.expectedIdentifiers));
}

// "A failing service: the folders" expects only f1, so s1 from the failing service must not reach
// the visitor. An authorized service that fails reports its own error when the folders give
// nothing, but when the service is denied the folders' error and status win.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopContactsChoiceTest,
    testing::Values(ChoiceCase{"the service holds contacts: the folders are not read",
                               {ContactsAuthorization::authorized, {"s1", "s2"}, {}},
                               {ContactsAuthorization::authorized, {"f1"}, {}},
                               ContactsAuthorization::authorized,
                               {"s1", "s2"},
                               {}},
                    ChoiceCase{"no service: the folders",
                               absent,
                               {ContactsAuthorization::authorized, {"f1"}, {}},
                               ContactsAuthorization::authorized,
                               {"f1"},
                               {}},
                    ChoiceCase{"an empty service: the folders",
                               {ContactsAuthorization::authorized, {}, {}},
                               {ContactsAuthorization::authorized, {"f1"}, {}},
                               ContactsAuthorization::authorized,
                               {"f1"},
                               {}},
                    ChoiceCase{"a failing service: the folders",
                               {ContactsAuthorization::authorized, {"s1"}, "backend died"},
                               {ContactsAuthorization::authorized, {"f1"}, {}},
                               ContactsAuthorization::authorized,
                               {"f1"},
                               {}},
                    ChoiceCase{"a failing service and empty folders: the service's error",
                               {ContactsAuthorization::authorized, {}, "backend died"},
                               {ContactsAuthorization::authorized, {}, {}},
                               ContactsAuthorization::authorized,
                               {},
                               "backend died"},
                    ChoiceCase{"a failing service and no folders: the service's error",
                               {ContactsAuthorization::authorized, {}, "backend died"},
                               {ContactsAuthorization::denied, {}, "no folder"},
                               ContactsAuthorization::authorized,
                               {},
                               "backend died"},
                    ChoiceCase{"an empty service and no folders: an empty book",
                               {ContactsAuthorization::authorized, {}, {}},
                               {ContactsAuthorization::denied, {}, "no folder"},
                               ContactsAuthorization::authorized,
                               {},
                               {}},
                    ChoiceCase{"neither: the folders' error",
                               absent,
                               {ContactsAuthorization::denied, {}, "no folder"},
                               ContactsAuthorization::denied,
                               {},
                               "no folder"}));

// The visitor returns false once it holds two identifiers, so s3 is never delivered.
TEST(DesktopContactsTest, StopsTheServiceWhenTheVisitorHasEnough) {
    sim::SimContacts service;
    sim::SimContacts folders;
    Source{ContactsAuthorization::authorized, {"s1", "s2", "s3"}, {}}.applyTo(service);
    Source{ContactsAuthorization::authorized, {"f1"}, {}}.applyTo(folders);
    DesktopContacts contacts(service, folders);

    std::vector<std::string> identifiers;
    ASSERT_TRUE(contacts.enumerate([&](const ContactRecord& record) {
        identifiers.push_back(record.identifier);
        return identifiers.size() < 2;
    }));
    EXPECT_THAT(identifiers, ElementsAreArray({"s1", "s2"}));
    // A zero visit count on the folders shows that stopping early is not taken as a reason to fall
    // back.
    EXPECT_EQ(folders.visitedCount, 0u);
}

// An authorized but empty service answers the request itself, with no folder request, while an
// absent service hands the request to the folders; in both cases the callback must hear true.
TEST(DesktopContactsTest, AsksTheFoldersOnlyWithoutTheService) {
    struct Case {
        Source service;
        int expectedFolderRequests;
    };
    for (const Case& c : {Case{{ContactsAuthorization::authorized, {}, {}}, 0}, Case{absent, 1}}) {
        sim::SimContacts service;
        sim::SimContacts folders;
        c.service.applyTo(service);
        // The folders grant access, so in the absent case a true answer can only have come from
        // them.
        folders.requestAnswer = Expected<bool, std::string>(true);
        DesktopContacts contacts(service, folders);

        std::optional<bool> granted;
        contacts.requestAccess([&](Expected<bool, std::string> answer) {
            // An error answer counts as not granted.
            granted = answer.hasValue() && answer.value();
        });
        EXPECT_EQ(granted, std::optional<bool>(true));
        EXPECT_EQ(folders.accessRequests, c.expectedFolderRequests);
    }
}

} // namespace
} // namespace penwright
