/*
 * Tests VCardDirectoryContacts, a contact source that reads vCard files from a list of folders.
 * Each test writes cards into temporary folders and builds a source over them. The tests cover
 * folder choice from the environment, authorization, enumeration order, stopping at the visitor's
 * request, removing duplicate identifiers and skipping bad input. The last two tests pass the
 * source through ContactsImporter::fetch to check the summaries an import produces, including its
 * limit and which contacts it leaves out.
 */
#include "app/VCardDirectoryContacts.hpp"

#include "app/ContactsImporter.hpp"
#include "unit/StoreTestSupport.hpp"

#include <cstdio>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace penwright {
namespace {

namespace fs = std::filesystem;
using store_test::TempDir;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Creates any missing parent folders first; binary mode writes the CRLF line ends byte for byte.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Wraps the body lines in a version 3.0 card with the given UID; each body line must already end
// in CRLF.
std::string card(const std::string& uid, const std::string& body) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\n" + body + "END:VCARD\r\n";
}

// Builds a card whose N holds the family and given name and whose FN joins them, with a space only
// when both are present: family "" and given "Dora" give the FN "Dora".
std::string person(const std::string& uid, const std::string& family, const std::string& given) {
    return card(uid, "N:" + family + ";" + given + ";;;\r\nFN:" + given +
                         (given.empty() || family.empty() ? "" : " ") + family + "\r\n");
}

std::vector<std::string> namesOf(const std::vector<ContactSummary>& summaries) {
    std::vector<std::string> names;
    for (const ContactSummary& summary : summaries) {
        names.push_back(summary.displayName);
    }
    return names;
}

// Collects every contact the source yields, letting the visitor go on each time, and expects the
// enumeration itself to succeed.
std::vector<ContactRecord> everything(VCardDirectoryContacts& contacts) {
    std::vector<ContactRecord> seen;
    auto result = contacts.enumerate([&](const ContactRecord& contact) {
        seen.push_back(contact);
        return true;
    });
    EXPECT_TRUE(result);
    return seen;
}

// --- Where the address book is ---------------------------------------------------------------

struct DirectoryCase {
    const char* what;
    std::map<std::string, std::string> environment;
    std::vector<fs::path> expected;
};

void PrintTo(const DirectoryCase& c, std::ostream* out) {
    *out << c.what;
}

class DefaultDirectoryTest : public testing::TestWithParam<DirectoryCase> {};

// The lookup serves names only from the case's map, so nothing from the real environment leaks in.
TEST_P(DefaultDirectoryTest, FollowsXdgDataHome) {
    const DirectoryCase& c = GetParam();
    const EnvironmentLookup environment = [&](std::string_view name) -> std::optional<std::string> {
        const auto it = c.environment.find(std::string(name));
        return it == c.environment.end() ? std::nullopt : std::optional(it->second);
    };
    EXPECT_EQ(VCardDirectoryContacts::defaultDirectories(environment), c.expected);
}

// An absolute XDG_DATA_HOME gives one folder, its contacts subfolder, and HOME is then not used. A
// relative or empty XDG_DATA_HOME falls back to HOME/.local/share/contacts. With neither variable
// set, the list is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultDirectoryTest,
    testing::Values(DirectoryCase{"XDG_DATA_HOME set",
                                  {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/ada"}},
                                  {"/data/contacts"}},
                    DirectoryCase{"relative XDG_DATA_HOME is ignored",
                                  {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ada"}},
                                  {"/home/ada/.local/share/contacts"}},
                    DirectoryCase{"empty XDG_DATA_HOME is ignored",
                                  {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ada"}},
                                  {"/home/ada/.local/share/contacts"}},
                    DirectoryCase{"neither known", {}, {}}));

// --- Authorization ---------------------------------------------------------------------------

TEST(VCardDirectoryContacts, AuthorizedWhenAnyFolderIsReadable) {
    TempDir dir;
    write(dir / "not-a-folder.vcf", person("a", "Lovelace", "Ada"));
    fs::create_directories(dir / "book");

    struct Case {
        const char* what;
        std::vector<fs::path> directories;
        ContactsAuthorization expected;
    };
    // Only an existing directory counts, and one such folder among missing ones is enough.
    const Case cases[] = {
        {"no folders", {}, ContactsAuthorization::denied},
        {"missing folder", {dir / "missing"}, ContactsAuthorization::denied},
        {"a file is not a folder", {dir / "not-a-folder.vcf"}, ContactsAuthorization::denied},
        {"one readable among missing",
         {dir / "missing", dir / "book"},
         ContactsAuthorization::authorized},
    };
    for (const Case& c : cases) {
        VCardDirectoryContacts contacts(c.directories);
        EXPECT_EQ(contacts.authorizationStatus(), c.expected) << c.what;
        std::optional<Expected<bool, std::string>> answer;
        // The callback has run by the time requestAccess returns, and it answers true exactly when
        // the status is authorized.
        contacts.requestAccess([&](Expected<bool, std::string> a) { answer = std::move(a); });
        ASSERT_TRUE(answer && answer->hasValue()) << c.what;
        EXPECT_EQ(answer->value(), c.expected == ContactsAuthorization::authorized) << c.what;
    }
}

// Enumerating over missing folders only returns an error that names the folder, and the visitor is
// never called.
TEST(VCardDirectoryContacts, EnumeratingWithoutAReadableFolderFails) {
    TempDir dir;
    VCardDirectoryContacts contacts({dir / "missing"});
    int visited = 0;
    auto result = contacts.enumerate([&](const ContactRecord&) {
        ++visited;
        return true;
    });
    ASSERT_FALSE(result);
    EXPECT_THAT(result.error(), testing::HasSubstr((dir / "missing").string()));
    EXPECT_EQ(visited, 0);
}

// --- Reading the cards -----------------------------------------------------------------------

TEST(VCardDirectoryContacts, ReadsCardFilesOfEveryFolderAndSubfolder) {
    TempDir home;
    TempDir extra;
    // Files ending in .vcf, .VCF or .vcard, in folders and subfolders, are read. The .txt and
    // .vcf.bak files are not, and the missing third folder is skipped.
    write(home / "all.vcf", person("1", "Lovelace", "Ada") + person("2", "Babbage", "Charles"));
    write(home / "work" / "grace.VCF", person("3", "Hopper", "Grace"));
    write(home / "work" / "alan.vcard", person("4", "Turing", "Alan"));
    write(home / "notes.txt", person("5", "Ignored", "Text"));
    write(home / "backup.vcf.bak", person("6", "Ignored", "Backup"));
    write(extra / "more.vcf", person("7", "Noether", "Emmy"));

    VCardDirectoryContacts contacts({home.path(), extra.path(), home / "missing"});
    std::vector<std::string> ids;
    for (const ContactRecord& contact : everything(contacts)) {
        ids.push_back(contact.identifier);
    }
    // The output is sorted by family name across all folders and files, not in file or folder
    // order.
    EXPECT_THAT(ids, ElementsAre("2", "3", "1", "7", "4"));
}

TEST(VCardDirectoryContacts, SortsByFamilyThenGivenName) {
    TempDir dir;
    // Sorting ignores case and breaks ties on the given name. A contact without a family name is
    // filed under its given name, and a company-only card under its own name.
    write(dir / "a.vcf", person("z", "Zeta", "Anna") + person("b2", "berg", "Carl") +
                             person("b1", "Berg", "Bea") +
                             card("co", "FN:Acme Tools\r\nORG:Acme Tools\r\n") +
                             person("g", "", "Dora") + person("a1", "Aalto", "Zed"));
    write(dir / "b.vcf", person("e", "\xC3\x89mile", "Paul")); // É sorts with E, not after Z

    VCardDirectoryContacts contacts({dir.path()});
    std::vector<std::string> ids;
    for (const ContactRecord& contact : everything(contacts)) {
        ids.push_back(contact.identifier);
    }
    // Without a family name, a contact is filed under its given name, a company under itself.
    EXPECT_THAT(ids, ElementsAre("a1", "co", "b1", "b2", "g", "e", "z"));
}

TEST(VCardDirectoryContacts, StopsWhenTheVisitorSaysSo) {
    TempDir dir;
    write(dir / "a.vcf", person("1", "A", "A") + person("2", "B", "B") + person("3", "C", "C"));
    VCardDirectoryContacts contacts({dir.path()});
    std::vector<std::string> ids;
    // Returning false from the visitor ends the enumeration after that contact, and the result is
    // still a success.
    auto result = contacts.enumerate([&](const ContactRecord& contact) {
        ids.push_back(contact.identifier);
        return ids.size() < 2;
    });
    EXPECT_TRUE(result);
    EXPECT_THAT(ids, ElementsAre("1", "2"));
}

TEST(VCardDirectoryContacts, RepeatedIdentifiersAreMadeUnique) {
    TempDir dir;
    const std::string same = person("dup", "Lovelace", "Ada");
    write(dir / "a.vcf", same);
    // The same UID read twice, and two identical cards without a UID, must each come out with a
    // distinct identifier; the second copy of dup becomes dup#2.
    write(dir / "b.vcf", same + card("", "FN:No Uid\r\n") + card("", "FN:No Uid\r\n"));

    VCardDirectoryContacts contacts({dir.path()});
    std::set<std::string> ids;
    for (const ContactRecord& contact : everything(contacts)) {
        ids.insert(contact.identifier);
    }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_TRUE(ids.count("dup") == 1 && ids.count("dup#2") == 1);
}

TEST(VCardDirectoryContacts, MalformedCardsAndFilesAreSkipped) {
    TempDir dir;
    // The bad middle card is dropped while the cards on either side are kept. The binary and empty
    // files yield nothing but do not make the enumeration fail.
    write(dir / "a.vcf", person("1", "Lovelace", "Ada") + "BEGIN:VCARD\r\nthis is not a line\r\n" +
                             "END:VCARD\r\n" + person("2", "Babbage", "Charles"));
    write(dir / "binary.vcf", std::string("\0\xFF\x01garbage", 10));
    write(dir / "empty.vcf", "");

    VCardDirectoryContacts contacts({dir.path()});
    std::vector<std::string> ids;
    for (const ContactRecord& contact : everything(contacts)) {
        ids.push_back(contact.identifier);
    }
    // Sorted by family name, so the second card in the file comes first.
    EXPECT_THAT(ids, ElementsAre("2", "1"));
}

// --- Through the importer --------------------------------------------------------------------

TEST(VCardDirectoryContacts, AThousandContactsImportAsTheFirst250NamedInSortOrder) {
    TempDir dir;
    std::vector<std::string> named;
    std::string fileA;
    std::string fileB;
    // Every fourth contact, starting at i = 1, has no name and is left out, which leaves 750 named
    // ones. The zero-padded family names make name order match i. So the first 250 reach i = 332:
    // 83 blocks of four give 249 names, and i = 332 gives the 250th.
    for (int i = 0; i < 1000; ++i) {
        char family[16];
        std::snprintf(family, sizeof family, "Family%04d", i);
        // Written in an order unrelated to the names: odd numbers first, in a second file.
        std::string& file = i % 2 == 0 ? fileB : fileA;
        if (i % 4 == 1) {
            // Nothing to list it under: neither a formatted nor a given or family name.
            file += card("nameless-" + std::to_string(i),
                         "EMAIL:n" + std::to_string(i) + "@example.org\r\n");
            continue;
        }
        // There is no FN, so the summary name is built from the given and family names.
        file += card("c" + std::to_string(i), "N:" + std::string(family) + ";Pat;;;\r\n");
        named.push_back("Pat " + std::string(family));
    }
    write(dir / "a.vcf", fileA);
    write(dir / "b.vcf", fileB);

    VCardDirectoryContacts contacts({dir.path()});
    // Fetches with a limit of 250; only named contacts count, and they are taken in sort order.
    auto fetched = ContactsImporter::fetch(contacts, 250);

    ASSERT_TRUE(fetched);
    named.resize(250);
    EXPECT_THAT(namesOf(*fetched), ElementsAreArray(named));
}

TEST(VCardDirectoryContacts, ImportedSummariesShowNamesAndOneLineStreets) {
    TempDir dir;
    // A card with only a family name shows that name. A card with an empty ORG and just a phone
    // number has no name and is dropped. The escaped newline in the street becomes ", " in
    // addressLine1.
    write(dir / "a.vcf",
          card("fam", "N:Lovelace;;;;\r\n") + card("none", "ORG:\r\nTEL:+44 1\r\n") +
              card("st", "FN:Street Person\r\nADR:;;1 Main St\\nFlat 2;Leeds;;LS1;UK\r\n"));

    VCardDirectoryContacts contacts({dir.path()});
    auto fetched = ContactsImporter::fetch(contacts, 250);

    ASSERT_TRUE(fetched);
    ASSERT_THAT(namesOf(*fetched), ElementsAre("Lovelace", "Street Person"));
    EXPECT_EQ((*fetched)[1].addressLine1, "1 Main St, Flat 2");
    EXPECT_EQ((*fetched)[1].city, "Leeds");
}

} // namespace
} // namespace penwright
