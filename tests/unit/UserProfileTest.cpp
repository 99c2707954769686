/*
 * Tests UserProfile's value lookup, its constructor naming, setValue and populatedValueCount. The
 * lookup cases run as one parameterized test: each builds a profile from a field map and asks for
 * one field. The expected result shows when value() returns the trimmed stored text and when it
 * derives a value from related fields. It also shows how the profile kind changes which fallbacks
 * apply.
 */
#include "model/UserProfile.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

// Creation time shared by every profile built here; the setValue test passes later instants so the
// change to updatedAt is visible.
const Instant created{1000.0};

// Builds a profile with a fresh random id, no explicit display name and no custom values.
UserProfile profileWith(ProfileKind kind, std::map<FieldType, std::string> values) {
    return UserProfile(Uuid::random(), kind, std::nullopt, std::move(values), {}, created);
}

// One lookup case: a label for test output, the profile kind and stored values, the field asked
// for, and the expected result, where nullopt means value() yields nothing.
struct LookupCase {
    const char* what;
    ProfileKind kind;
    std::map<FieldType, std::string> values;
    FieldType requested;
    std::optional<std::string> expected;
};

// Names the case in test output (the default prints raw bytes, which differ per run).
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.what;
}

class ProfileValueLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ProfileValueLookup, UsesStoredValueElseDerivation) {
    const auto& c = GetParam();
    EXPECT_EQ(profileWith(c.kind, c.values).value(c.requested), c.expected) << c.what;
}

using FT = FieldType;
constexpr auto personal = ProfileKind::personal;
constexpr auto work = ProfileKind::work;

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileValueLookup,
    testing::Values(
        LookupCase{
            "stored value is trimmed", personal, {{FT::city, "  Leeds \n"}}, FT::city, "Leeds"},
        LookupCase{"name from trimmed parts",
                   personal,
                   {{FT::firstName, " Jane "}, {FT::lastName, "Doe"}},
                   FT::name,
                   "Jane Doe"},
        LookupCase{"blank stored name falls back to parts",
                   personal,
                   {{FT::name, "   "}, {FT::firstName, "Jane"}, {FT::lastName, "Doe"}},
                   FT::name,
                   "Jane Doe"},
        LookupCase{"name with every part",
                   personal,
                   {{FT::nameSuffix, "Jr."},
                    {FT::lastName, "Doe"},
                    {FT::middleName, "Q"},
                    {FT::firstName, "Jane"}},
                   FT::name,
                   "Jane Q Doe Jr."},
        LookupCase{"no name parts", personal, {{FT::city, "Leeds"}}, FT::name, std::nullopt},
        LookupCase{"preferred name from first name",
                   personal,
                   {{FT::firstName, "Jane "}},
                   FT::preferredName,
                   "Jane"},
        LookupCase{"work email stands in on a work profile",
                   work,
                   {{FT::workEmail, "j@acme.test"}},
                   FT::email,
                   "j@acme.test"},
        LookupCase{"never on a personal profile",
                   personal,
                   {{FT::workEmail, "j@acme.test"}},
                   FT::email,
                   std::nullopt},
        LookupCase{"work phone on a work profile",
                   work,
                   {{FT::workPhone, "555 0100"}},
                   FT::phone,
                   "555 0100"},
        LookupCase{"work email never falls back to email",
                   work,
                   {{FT::email, "a@b.test"}},
                   FT::workEmail,
                   std::nullopt},
        LookupCase{"address from line 1 alone",
                   personal,
                   {{FT::addressLine1, "1 Main St"}, {FT::city, " "}},
                   FT::address,
                   "1 Main St"},
        LookupCase{"address with country",
                   personal,
                   {{FT::addressLine1, "1 Main St"}, {FT::country, "UK"}},
                   FT::address,
                   "1 Main St, UK"},
        LookupCase{"full address",
                   personal,
                   {{FT::addressLine1, "1 Main St"},
                    {FT::addressLine2, "Flat 2"},
                    {FT::city, "Leeds"},
                    {FT::state, "West Yorkshire"},
                    {FT::postalCode, "LS1 1AA"},
                    {FT::country, "UK"}},
                   FT::address,
                   "1 Main St, Flat 2, Leeds, West Yorkshire, LS1 1AA, UK"},
        LookupCase{
            "address from city alone", personal, {{FT::city, "Leeds"}}, FT::address, "Leeds"},
        LookupCase{"other kinds do not derive",
                   personal,
                   {{FT::firstName, "Jane"}},
                   FT::lastName,
                   std::nullopt}));

// With no name given, displayName becomes the kind's label; a given name is used as it is.
TEST(UserProfile, ConstructorNamesProfileAfterKindWhenNameAbsent) {
    EXPECT_EQ(profileWith(personal, {}).displayName, "Personal");
    EXPECT_EQ(profileWith(work, {}).displayName, "Work");
    EXPECT_EQ(UserProfile(Uuid::random(), work, "Acme", {}, {}, created).displayName, "Acme");
}

// setValue keeps surrounding whitespace rather than trimming, and a value that is only whitespace
// removes the key. updatedAt moves to the passed instant in both cases.
TEST(UserProfile, SetValueStoresAsGivenOrRemovesBlank) {
    auto profile = profileWith(personal, {{FT::city, "Leeds"}});
    profile.setValue(" York ", FT::city, Instant{2000.0});
    EXPECT_EQ(profile.values.at(FT::city), " York ");
    EXPECT_EQ(profile.updatedAt, Instant{2000.0});

    profile.setValue(" \n\u00A0", FT::city, Instant{3000.0});
    EXPECT_FALSE(profile.values.contains(FT::city));
    EXPECT_EQ(profile.updatedAt, Instant{3000.0});
}

// Only the two non-blank stored values count; the whitespace-only state and the custom value are
// left out.
TEST(UserProfile, PopulatedValueCountIgnoresBlankAndCustomValues) {
    auto profile =
        profileWith(personal, {{FT::city, "Leeds"}, {FT::state, "  "}, {FT::email, "a@b.test"}});
    profile.customValues["Badge"] = "42";
    EXPECT_EQ(profile.populatedValueCount(), 2);
}

} // namespace
} // namespace penwright
