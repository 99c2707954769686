/*
 * Tests reading the legacy single-record profile file and the PersonalProfile model built from it.
 * ProfileStore::load yields either the whole record or an empty profile, never a partial one, and
 * never writes the file. PersonalProfile maps each field kind onto one of its seven legacy fields,
 * treats blank values as absent and migrates into a UserProfile of the personal kind.
 */
#include "store/ProfileStore.hpp"

#include "StoreTestSupport.hpp"
#include "store/DataDirectory.hpp"
#include "store/SecureAppDataStore.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace penwright {
namespace {

using namespace store_test;

constexpr const char* fullLegacyFile = R"({"name":"Ada Lovelace","email":"ada@example.org",
    "phone":"+44 20 7946 0000","address":"12 St James's Square, London","company":"Analytical Ltd",
    "orderNumber":"A-1","serialNumber":"SN-9"})";

PersonalProfile fullLegacyProfile() {
    return {"Ada Lovelace",
            "ada@example.org",
            "+44 20 7946 0000",
            "12 St James's Square, London",
            "Analytical Ltd",
            "A-1",
            "SN-9"};
}

TEST(ProfileStore, LoadReadsAValidFileAndOtherwiseYieldsAnEmptyProfile) {
    TempDir dir;
    const auto file = dir / "personal-profile.json";
    struct Case {
        const char* name;
        std::optional<std::string> content; // absent: no file at all
        PersonalProfile expected;
    };
    // A record is taken only if it is a JSON object with all seven keys holding strings. Extra
    // keys are ignored, while a missing key, a wrong type or null discards everything. A lone
    // surrogate escape is rejected, while a paired one decodes to a four-byte UTF-8 character.
    const Case cases[] = {
        {"complete file", fullLegacyFile, fullLegacyProfile()},
        {"extra keys are ignored",
         R"({"name":"A","email":"","phone":"","address":"","company":"","orderNumber":"",
             "serialNumber":"","nickname":"x"})",
         {"A", "", "", "", "", "", ""}},
        {"no file", std::nullopt, {}},
        {"empty file", "", {}},
        {"not JSON", "name=Ada", {}},
        {"an array", "[]", {}},
        {"company key missing",
         R"({"name":"A","email":"e","phone":"p","address":"a","orderNumber":"","serialNumber":""})",
         {}},
        {"a number where text belongs",
         R"({"name":"A","email":"e","phone":5,"address":"a","company":"c","orderNumber":"",
             "serialNumber":""})",
         {}},
        // Either would reach the vault as bytes that are not UTF-8.
        {"bytes that are not UTF-8",
         "{\"name\":\"A\xFF\",\"email\":\"\",\"phone\":\"\",\"address\":\"\",\"company\":\"\","
         "\"orderNumber\":\"\",\"serialNumber\":\"\"}",
         {}},
        {"half a surrogate pair",
         R"({"name":"A\udc00","email":"","phone":"","address":"","company":"","orderNumber":"",
             "serialNumber":""})",
         {}},
        {"a whole surrogate pair",
         R"({"name":"A\ud83d\ude00","email":"","phone":"","address":"","company":"",
             "orderNumber":"","serialNumber":""})",
         {"A\xF0\x9F\x98\x80", "", "", "", "", "", ""}},
        {"null value",
         R"({"name":null,"email":"e","phone":"p","address":"a","company":"c","orderNumber":"",
             "serialNumber":""})",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed before each case, so the no-file case really has none and no earlier
        // content leaks in.
        std::filesystem::remove(file);
        if (c.content) {
            writeBytes(file, bytesOf(*c.content));
        }
        EXPECT_EQ(ProfileStore(file).load(), c.expected);
        if (c.content) {
            // Load only reads: even rejected content is left byte for byte as it was.
            EXPECT_EQ(textOf(readBytes(file)), *c.content); // only ever read
        }
    }
}

TEST(ProfileStore, DefaultLocationIsBesideTheVault) {
    TempDir dir;
    // The environment variable overrides the data folder; the profile file and the vault both sit
    // directly inside it. It is unset afterwards so that later tests see the default.
    ASSERT_EQ(::setenv("PENWRIGHT_DATA_DIR", dir.path().c_str(), 1), 0);
    EXPECT_EQ(ProfileStore::applicationSupportDirectory(), dir.path());
    EXPECT_EQ(ProfileStore().fileURL(), dir / "personal-profile.json");
    EXPECT_EQ(SecureAppDataStore::defaultFileURL(), dir / "Penwright.vault");
    ::unsetenv("PENWRIGHT_DATA_DIR");
}

TEST(PersonalProfile, EachKindReadsTheOneFieldTheOldFormatHadForIt) {
    const PersonalProfile profile = fullLegacyProfile();
    // Several kinds share one legacy field, e.g. workEmail and secondaryEmail both read email;
    // every kind not listed here must read nothing.
    const std::map<FieldType, std::string> expected = {
        {FieldType::name, profile.name},
        {FieldType::preferredName, profile.name},
        {FieldType::email, profile.email},
        {FieldType::secondaryEmail, profile.email},
        {FieldType::workEmail, profile.email},
        {FieldType::phone, profile.phone},
        {FieldType::secondaryPhone, profile.phone},
        {FieldType::workPhone, profile.phone},
        {FieldType::address, profile.address},
        {FieldType::addressLine1, profile.address},
        {FieldType::company, profile.company},
        {FieldType::orderNumber, profile.orderNumber},
        {FieldType::serialNumber, profile.serialNumber},
    };
    for (FieldType type : allCases<FieldType>()) {
        SCOPED_TRACE(rawValue(type));
        const auto it = expected.find(type);
        EXPECT_EQ(profile.value(type),
                  it == expected.end() ? std::nullopt : std::optional<std::string>(it->second));
    }
}

TEST(PersonalProfile, BlankValuesAreAbsentAndOthersComeBackAsStored) {
    PersonalProfile profile;
    profile.name = "  Ada  ";
    profile.email = " \n\t";
    profile.phone = "\u00A0"; // a no-break space is white space too
    // Leading and trailing spaces of a non-blank value are kept; only an all-white-space value
    // counts as absent.
    EXPECT_EQ(profile.value(FieldType::name), "  Ada  ");
    EXPECT_EQ(profile.value(FieldType::email), std::nullopt);
    EXPECT_EQ(profile.value(FieldType::phone), std::nullopt);
    EXPECT_EQ(profile.value(FieldType::company), std::nullopt);
}

TEST(PersonalProfile, SetValueWritesTheFieldThatValueReads) {
    for (FieldType type : allCases<FieldType>()) {
        SCOPED_TRACE(rawValue(type));
        PersonalProfile profile = fullLegacyProfile();
        const PersonalProfile before = profile;
        // The leading space and the kind's own name make the value differ from anything in the
        // full profile, so a write always shows as a change.
        const std::string value = " new " + std::string(rawValue(type));
        profile.setValue(value, type);
        // A kind that reads a field also writes it; since kinds share fields, setting workEmail
        // replaces email too.
        if (before.value(type)) {
            EXPECT_EQ(profile.value(type), value);
            EXPECT_NE(profile, before);
        } else {
            EXPECT_EQ(profile, before); // kinds without a field are ignored
        }
    }
}

TEST(PersonalProfile, MigratedProfileCarriesTheFiveContactFieldsAsStored) {
    PersonalProfile legacy = fullLegacyProfile();
    legacy.name = "  Ada Lovelace ";
    legacy.phone = "   ";
    const Instant now{720000000.0};
    const UserProfile migrated = legacy.migratedProfile(now);

    EXPECT_EQ(migrated.kind, ProfileKind::personal);
    EXPECT_EQ(migrated.displayName, "Personal");
    EXPECT_EQ(migrated.updatedAt, now);
    EXPECT_TRUE(migrated.customValues.empty());
    // Phone was blanked so it is dropped, order and serial numbers are not carried, and name keeps
    // its surrounding spaces; each value goes under its main kind only, e.g. name and not
    // preferredName.
    const std::map<FieldType, std::string> expected = {
        {FieldType::name, "  Ada Lovelace "},
        {FieldType::email, legacy.email},
        {FieldType::address, legacy.address},
        {FieldType::company, legacy.company},
    };
    EXPECT_EQ(migrated.values, expected);
    // Each migration makes a new profile ID, even from the same input and instant.
    EXPECT_NE(legacy.migratedProfile(now).id, migrated.id);
    // An all-empty legacy profile migrates to no values at all.
    EXPECT_TRUE(PersonalProfile{}.migratedProfile(now).values.empty());
}

} // namespace
} // namespace penwright
