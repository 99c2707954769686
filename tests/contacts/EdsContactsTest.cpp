// The desktop's address books against a real Evolution Data Server (registry and address-book
// factory) in a private session set up by contacts/session.sh, and the vCard folders when the
// session has no such service. PENWRIGHT_CONTACTS_SCENARIO says which session this is.
#include "platform/linux/EdsContacts.hpp"

#include "app/AppModel.hpp"
#include "app/ContactsImporter.hpp"
#include "app/DesktopContacts.hpp"
#include "app/VCardDirectoryContacts.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libebook/libebook.h>
#include <optional>
#include <string>
#include <vector>

namespace penwright {
namespace {

namespace fs = std::filesystem;
using linux_platform::EdsContacts;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::string scenario() {
    // An unset variable reads as empty, which matches neither scenario, so both fixtures skip and
    // only the module test runs.
    const char* value = std::getenv("PENWRIGHT_CONTACTS_SCENARIO");
    return value ? value : "";
}

// The address books through the module this build made.
EdsContacts addressBooks(EdsContacts::Timeouts timeouts = {}) {
    // The only module path is the one PENWRIGHT_ADDRESS_BOOK_MODULE supplies at build time, and
    // the timeouts are left at their defaults.
    return EdsContacts(timeouts, {PENWRIGHT_ADDRESS_BOOK_MODULE});
}

// Keeps the importer's order, so the assertions on names check ordering as well as content.
std::vector<std::string> namesOf(const std::vector<ContactSummary>& summaries) {
    std::vector<std::string> names;
    for (const ContactSummary& summary : summaries) {
        names.push_back(summary.displayName);
    }
    return names;
}

// A vCard folder beside the service, holding one card.
class VCardFolder {
public:
    // HOME is the session's, so the folder lives in the private session and never in a user's
    // home.
    VCardFolder() : path_(fs::path(std::getenv("HOME")) / "contacts-folder") {
        fs::create_directories(path_);
        std::ofstream(path_ / "folder.vcf")
            << "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:folder-1\r\nN:Folder;Only;;;\r\n"
               "FN:Only Folder\r\nEND:VCARD\r\n";
    }
    // Removed after each test, so a later test finds no card left behind.
    ~VCardFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The built-in "Personal" address book of the session's service, emptied before each test.
class PersonalBook {
public:
    // Each failing step records a prefixed reason in failure_ and returns early. Handles not yet
    // obtained stay null, which is why the destructor releases only the non-null ones.
    PersonalBook() {
        GError* error = nullptr;
        registry_ = e_source_registry_new_sync(nullptr, &error);
        if (!registry_) {
            failure_ = std::string("registry: ") + error->message;
            g_error_free(error);
            return;
        }
        ESource* source = e_source_registry_ref_builtin_address_book(registry_);
        if (!source) {
            failure_ = "no built-in address book";
            return;
        }
        // The cast passes the largest wait the unsigned parameter can hold.
        client_ = e_book_client_connect_sync(source, static_cast<guint32>(-1), nullptr, &error);
        // The registry's reference to the source is released right after connecting, whether or
        // not connecting worked.
        g_object_unref(source);
        if (!client_) {
            failure_ = std::string("book: ") + error->message;
            g_error_free(error);
            return;
        }
        clear();
    }
    ~PersonalBook() {
        if (client_) {
            g_object_unref(client_);
        }
        if (registry_) {
            g_object_unref(registry_);
        }
    }
    PersonalBook(const PersonalBook&) = delete;
    PersonalBook& operator=(const PersonalBook&) = delete;

    const std::string& failure() const { return failure_; }

    // Prepending stores the cards in reverse, which the tests tolerate because the importer orders
    // by name. The list holds one reference per new contact, dropped once the add is done.
    void add(const std::vector<std::string>& cards) {
        GSList* contacts = nullptr;
        for (const std::string& card : cards) {
            contacts = g_slist_prepend(contacts, e_contact_new_from_vcard(card.c_str()));
        }
        GError* error = nullptr;
        const gboolean added = e_book_client_add_contacts_sync(
            book(), contacts, E_BOOK_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
        g_slist_free_full(contacts, g_object_unref);
        ASSERT_TRUE(added) << error->message;
    }

private:
    EBookClient* book() const { return E_BOOK_CLIENT(client_); }

    void clear() {
        GSList* uids = nullptr;
        GError* error = nullptr;
        // An empty query string asks for every uid in the book.
        if (!e_book_client_get_contacts_uids_sync(book(), "", &uids, nullptr, &error)) {
            failure_ = std::string("listing: ") + error->message;
            g_error_free(error);
            return;
        }
        // The remove call is skipped when the book is already empty, and the uid list is freed in
        // either case.
        if (uids && !e_book_client_remove_contacts_sync(book(), uids, E_BOOK_OPERATION_FLAG_NONE,
                                                        nullptr, &error)) {
            failure_ = std::string("emptying: ") + error->message;
            g_error_free(error);
        }
        g_slist_free_full(uids, g_free);
    }

    ESourceRegistry* registry_ = nullptr;
    EClient* client_ = nullptr;
    std::string failure_;
};

class EvolutionDataServerTest : public testing::Test {
protected:
    // The book is opened per test, after the skip check, so every test starts from an emptied
    // Personal book.
    void SetUp() override {
        if (scenario() != "service") {
            GTEST_SKIP() << "runs in the session with the address-book service";
        }
        book.emplace();
        ASSERT_EQ(book->failure(), "") << "the test's own address book could not be prepared";
    }

    // Optional so that nothing connects to the service in a session that skips.
    std::optional<PersonalBook> book;
};

TEST_F(EvolutionDataServerTest, ListsEveryFieldOfTheBooksCardsInAddressBookOrder) {
    book->add({
        "BEGIN:VCARD\nVERSION:3.0\nN:Zeller;Anna;Maria;;\nFN:Anna M. Zeller\n"
        "EMAIL;TYPE=WORK:anna@example.org\nEMAIL;TYPE=HOME:anna.home@example.org\n"
        "TEL;TYPE=CELL:+49 30 1234567\nORG:Example GmbH;Research\nTITLE:Engineer\n"
        "ADR;TYPE=WORK:;;Hauptstr. 1\\nHinterhaus;Berlin;BE;10115;Germany\nEND:VCARD",
        "BEGIN:VCARD\nVERSION:3.0\nN:berg;Jonas;;;\nFN:Jonas berg\nEND:VCARD",
        "BEGIN:VCARD\nVERSION:3.0\nN:Berg;Adam;;;\nFN:Adam Berg\nTEL:555 0100\nEND:VCARD",
        // Nothing to list it under: left out by the importer, not by the book.
        "BEGIN:VCARD\nVERSION:3.0\nEMAIL:nobody@example.org\nEND:VCARD",
    });
    EdsContacts service = addressBooks();

    auto fetched = ContactsImporter::fetch(service, AppModel::contactsLimit);

    ASSERT_TRUE(fetched) << fetched.error();
    // Berg before berg before Zeller, with Adam ahead of Jonas, matches an order by family name
    // regardless of case, then by given name. The card with no name is absent.
    ASSERT_THAT(namesOf(fetched.value()), ElementsAre("Adam Berg", "Jonas berg", "Anna M. Zeller"));
    // The id is assigned by the service, so it is checked only for being present and is then
    // cleared, letting the rest of the record compare whole.
    ContactSummary anna = fetched.value()[2];
    EXPECT_FALSE(anna.id.empty());
    anna.id.clear();
    // The escaped newline in the card's street becomes ", ", and only the first email, the work
    // one, is expected.
    EXPECT_EQ(anna,
              (ContactSummary{"", "Anna M. Zeller", "Anna", "Maria", "Zeller", "anna@example.org",
                              "+49 30 1234567", "Example GmbH", "Engineer",
                              "Hauptstr. 1, Hinterhaus", "Berlin", "BE", "10115", "Germany"}));
    EXPECT_EQ(fetched.value()[0].phone, "555 0100");
    // The two Bergs must not share an id.
    EXPECT_NE(fetched.value()[0].id, fetched.value()[1].id);
}

TEST_F(EvolutionDataServerTest, AnswersAsGrantedAtOnce) {
    EdsContacts service = addressBooks();
    EXPECT_EQ(service.authorizationStatus(), ContactsAuthorization::authorized);
    int answers = 0;
    service.requestAccess([&](Expected<bool, std::string> granted) {
        ++answers;
        EXPECT_TRUE(granted.hasValue() && granted.value());
    });
    // Exactly one answer, counted right after the call, shows the callback ran before
    // requestAccess returned.
    EXPECT_EQ(answers, 1);
}

TEST_F(EvolutionDataServerTest, TheImportListsTheFirst250OfALargeBook) {
    std::vector<std::string> cards;
    std::vector<std::string> expected;
    // Zero-padded family names make string order equal numeric order, so the first 250 by name are
    // Family000 through Family249. The expected list holds book cards only, none from the folder.
    for (int i = 0; i < 300; ++i) {
        char family[16];
        // "Family" plus three digits and the terminator fits in 16 bytes.
        std::snprintf(family, sizeof family, "Family%03d", i);
        cards.push_back(std::string("BEGIN:VCARD\nVERSION:3.0\nN:") + family +
                        ";Given;;;\nFN:Given " + family + "\nEND:VCARD");
        if (i < 250) {
            expected.push_back(std::string("Given ") + family);
        }
    }
    // Added in reverse: the order comes from the names, not from the book.
    std::reverse(cards.begin(), cards.end());
    book->add(cards);
    EdsContacts service = addressBooks();
    VCardFolder folder;
    VCardDirectoryContacts folders({folder.path()});
    DesktopContacts contacts(service, folders);

    auto fetched = ContactsImporter::fetch(contacts, AppModel::contactsLimit);

    ASSERT_TRUE(fetched) << fetched.error();
    EXPECT_THAT(namesOf(fetched.value()), ElementsAreArray(expected));
}

TEST_F(EvolutionDataServerTest, AnEmptyBookLeavesTheFoldersToSpeak) {
    EdsContacts service = addressBooks();
    VCardFolder folder;
    VCardDirectoryContacts folders({folder.path()});
    DesktopContacts contacts(service, folders);

    // SetUp emptied the book, so the folder's one card is all that can come back.
    auto fetched = ContactsImporter::fetch(contacts, AppModel::contactsLimit);

    ASSERT_TRUE(fetched) << fetched.error();
    EXPECT_THAT(namesOf(fetched.value()), ElementsAre("Only Folder"));
}

class WithoutTheServiceTest : public testing::Test {
protected:
    void SetUp() override {
        if (scenario() != "no-service") {
            GTEST_SKIP() << "runs in the session without the address-book service";
        }
    }
};

TEST_F(WithoutTheServiceTest, IsDeniedAndSaysWhy) {
    // Both timeouts are cut to 500 ms so the test does not wait long on a service that is absent.
    EdsContacts service =
        addressBooks({std::chrono::milliseconds(500), std::chrono::milliseconds(500)});
    EXPECT_EQ(service.authorizationStatus(), ContactsAuthorization::denied);
    auto enumerated = service.enumerate([](const ContactRecord&) { return true; });
    ASSERT_FALSE(enumerated);
    EXPECT_FALSE(enumerated.error().empty());
}

TEST_F(WithoutTheServiceTest, TheVCardFoldersAreRead) {
    EdsContacts service = addressBooks();
    VCardFolder folder;
    VCardDirectoryContacts folders({folder.path()});
    DesktopContacts contacts(service, folders);

    // With no service in the session, the folders alone make the combined source authorized.
    EXPECT_EQ(contacts.authorizationStatus(), ContactsAuthorization::authorized);
    auto fetched = ContactsImporter::fetch(contacts, AppModel::contactsLimit);

    ASSERT_TRUE(fetched) << fetched.error();
    EXPECT_THAT(namesOf(fetched.value()), ElementsAre("Only Folder"));
}

// Whatever the session: without its module the address books cannot be read, and the reason
// says so. A module that is not there at all is known without loading anything: denied.
TEST(AddressBookModuleTest, AMissingOrForeignModuleCannotBeReadAndSaysWhy) {
    const std::string notAModule = std::string(std::getenv("HOME")) + "/not-a-module.so";
    // A file with a library's name but not a library, to reach the loader's failure rather than
    // the missing-file path.
    std::ofstream(notAModule) << "plain text";
    struct Case {
        std::vector<std::string> paths;
        bool present;
    };
    const std::vector<Case> cases{
        {{}, false},
        {{"/nonexistent/penwright-eds.so"}, false},
        // A bare name would be looked up along the library path: never tried.
        {{"penwright-eds.so"}, false},
        {{notAModule}, true},
        // Loads, but is not ours: no entry point.
        {{"/lib/x86_64-linux-gnu/libz.so.1"}, true},
    };
    for (const auto& [paths, present] : cases) {
        EdsContacts service({std::chrono::milliseconds(500), std::chrono::milliseconds(500)},
                            paths);
        // Only the entries marked absent are expected to be denied from the status alone; for
        // files that exist, only the load failure and its message are checked.
        if (!present) {
            EXPECT_EQ(service.authorizationStatus(), ContactsAuthorization::denied);
        }
        auto enumerated = service.enumerate([](const ContactRecord&) { return true; });
        ASSERT_FALSE(enumerated);
        EXPECT_THAT(enumerated.error(),
                    ::testing::StartsWith("Penwright's address book module could not be loaded"));
    }
    std::filesystem::remove(notAModule);
}

} // namespace
} // namespace penwright
