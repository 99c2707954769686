/*
 * Tests the model tables and record types. It covers the FieldType table with its flags and
 * profile sections, the stored texts and intervals of other enums, and the AppData record with its
 * two required profiles. It also covers the text rules of clipboard entries and learned mappings.
 * Each test works on values alone, with a fixed instant as the time.
 */
#include "model/AppData.hpp"
#include "model/CandidateSource.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

const Instant now{5000.0};

TEST(FieldTypeTable, RawValuesRoundTripAndFlagsMatchTheirKinds) {
    // Adding a kind fails this count until the table and the checks below take it in.
    ASSERT_EQ(allCases<FieldType>().size(), 28u);
    for (FieldType type : allCases<FieldType>()) {
        EXPECT_EQ(enumFromRawValue<FieldType>(rawValue(type)), type);
        EXPECT_FALSE(displayName(type).empty());
        EXPECT_FALSE(systemImage(type).empty());
    }
    EXPECT_EQ(rawValue(FieldType::postalCode), "postalCode");
    EXPECT_EQ(displayName(FieldType::state), "State / province");
    EXPECT_EQ(displayName(FieldType::consent), "Consent / authorization");
    EXPECT_EQ(systemImage(FieldType::unknown), "questionmark.square.dashed");
    // Parsing is case-sensitive: only the exact raw value round-trips.
    EXPECT_FALSE(enumFromRawValue<FieldType>("PostalCode"));

    std::vector<FieldType> blocked, taskSpecific;
    for (FieldType type : allCases<FieldType>()) {
        if (isBlockedFromAutomaticFill(type)) {
            blocked.push_back(type);
        }
        if (isTaskSpecific(type)) {
            taskSpecific.push_back(type);
        }
    }
    // The flags are collected in table order, so these vectors also fix where those kinds sit
    // relative to each other.
    EXPECT_EQ(blocked, (std::vector{FieldType::consent, FieldType::unknown}));
    EXPECT_EQ(taskSpecific, (std::vector{FieldType::orderNumber, FieldType::serialNumber}));
}

TEST(FieldTypeTable, SectionsGroupTheProfileKinds) {
    using FT = FieldType;
    EXPECT_EQ(fieldTypes(ProfileSection::identity),
              (std::vector{FT::name, FT::preferredName, FT::firstName, FT::middleName, FT::lastName,
                           FT::nameSuffix}));
    EXPECT_EQ(fieldTypes(ProfileSection::contact),
              (std::vector{FT::email, FT::secondaryEmail, FT::phone, FT::secondaryPhone}));
    // Only the size of the address section is fixed, not its order.
    EXPECT_EQ(fieldTypes(ProfileSection::address).size(), 7u);
    EXPECT_EQ(fieldTypes(ProfileSection::work),
              (std::vector{FT::company, FT::jobTitle, FT::department, FT::workEmail, FT::workPhone,
                           FT::website}));
    // Task-specific and blocked kinds, and date, belong to no section.
    for (FT type : {FT::orderNumber, FT::serialNumber, FT::date, FT::consent, FT::unknown}) {
        EXPECT_FALSE(profileSection(type)) << rawValue(type);
    }
}

TEST(EnumTables, StoredTextsAndIntervals) {
    EXPECT_EQ(rawValue(RetentionPolicy::unset), "Choose\xE2\x80\xA6");
    EXPECT_EQ(rawValue(RetentionPolicy::never), "Never delete");
    // unset gives a zero interval while never gives none at all; daily is 24 × 3600 = 86400
    // seconds, weekly 7 × 86400 = 604800, and monthly 30 × 86400 = 2592000.
    EXPECT_EQ(cutoffInterval(RetentionPolicy::unset), 0.0);
    EXPECT_EQ(cutoffInterval(RetentionPolicy::daily), 86400.0);
    EXPECT_EQ(cutoffInterval(RetentionPolicy::weekly), 604800.0);
    EXPECT_EQ(cutoffInterval(RetentionPolicy::monthly), 2592000.0);
    EXPECT_FALSE(cutoffInterval(RetentionPolicy::never));
    EXPECT_EQ(rawValue(CandidateSource::pinned), "Pinned");
    EXPECT_EQ(systemImage(CandidateSource::profile), "person.crop.rectangle.stack");
    EXPECT_EQ(rawValue(ActivityAction::imported), "Imported");
    EXPECT_EQ(rawValue(ProfileSection::address), "Address");
    EXPECT_EQ(systemImage(ProfileKind::work), "briefcase");
}

TEST(AppData, NewVaultHasPersonalThenWorkWithPersonalActive) {
    const AppData data = AppData::makeNew(now);
    ASSERT_EQ(data.profiles.size(), 2u);
    EXPECT_EQ(data.profiles[0].kind, ProfileKind::personal);
    EXPECT_EQ(data.profiles[0].displayName, "Personal");
    EXPECT_EQ(data.profiles[1].kind, ProfileKind::work);
    EXPECT_EQ(data.profiles[1].displayName, "Work");
    // The two profiles get distinct IDs, and only the personal one is made active.
    EXPECT_NE(data.profiles[0].id, data.profiles[1].id);
    EXPECT_EQ(data.profiles[0].updatedAt, now);
    EXPECT_EQ(data.activeProfileID, data.profiles[0].id);
    EXPECT_EQ(data.schemaVersion, 1);
    EXPECT_EQ(data.settings, AppSettings{});
    EXPECT_FALSE(data.onboardingCompleted);
    EXPECT_TRUE(data.clipboard.empty() && data.activity.empty() && data.learnedMappings.empty());
}

TEST(AppData, EnsureRequiredProfilesAppendsMissingKindsAndFixesActive) {
    AppData onlyWork;
    onlyWork.profiles.push_back(
        UserProfile(Uuid::random(), ProfileKind::work, "Acme", {}, {}, now));
    // An active ID that matches no profile is reset to the first profile, which here is the
    // existing work one.
    onlyWork.activeProfileID = Uuid::random();
    onlyWork.ensureRequiredProfiles(now);
    ASSERT_EQ(onlyWork.profiles.size(), 2u);
    // Missing kinds are appended after the existing profiles, which keep their place and custom
    // names.
    EXPECT_EQ(onlyWork.profiles[0].displayName, "Acme");
    EXPECT_EQ(onlyWork.profiles[1].kind, ProfileKind::personal);
    EXPECT_EQ(onlyWork.profiles[1].displayName, "Personal");
    EXPECT_EQ(onlyWork.activeProfileID, onlyWork.profiles[0].id);

    AppData empty;
    empty.ensureRequiredProfiles(now);
    ASSERT_EQ(empty.profiles.size(), 2u);
    // Starting from nothing, the order is personal then work, and the personal profile becomes
    // active.
    EXPECT_EQ(empty.profiles[0].kind, ProfileKind::personal);
    EXPECT_EQ(empty.profiles[1].kind, ProfileKind::work);
    EXPECT_EQ(empty.activeProfileID, empty.profiles[0].id);

    AppData complete = AppData::makeNew(now);
    complete.activeProfileID = complete.profiles[1].id;
    const AppData before = complete;
    // A record that already holds both kinds and a valid active ID is left unchanged, even when
    // called with a different instant.
    complete.ensureRequiredProfiles(Instant{9999.0});
    EXPECT_EQ(complete, before);
}

TEST(AppData, ActiveProfileFallsBackToFirstThenToAnEmptyPersonal) {
    AppData data = AppData::makeNew(now);
    data.activeProfileID = data.profiles[1].id;
    EXPECT_EQ(data.activeProfile().id, data.profiles[1].id);
    data.activeProfileID = Uuid::random();
    EXPECT_EQ(data.activeProfile().id, data.profiles[0].id);
    data.profiles.clear();
    // With no profiles, an empty personal profile is returned without being added to the list.
    EXPECT_EQ(data.activeProfile().kind, ProfileKind::personal);
    EXPECT_EQ(data.activeProfile().displayName, "Personal");
    EXPECT_TRUE(data.profiles.empty());
}

TEST(ClipboardEntry, DisplayTextMasksWithFourToTwelveBullets) {
    ClipboardEntry entry;
    entry.isSensitive = true;
    const std::string bullet = "\u2022";
    struct Case {
        std::string text;
        std::size_t bullets;
    };
    // The bullet count is the character count clamped to 4..12: "ab" gives 4 and 40 characters
    // give 12, while the accented five-letter word gives 5 even though it takes six UTF-8 bytes.
    for (const Case& c : {Case{"ab", 4}, Case{"abcdef", 6}, Case{std::string(40, 'x'), 12},
                          Case{"h\u00E9llo", 5}, Case{"", 4}}) {
        entry.originalText = c.text;
        std::string expected;
        for (std::size_t i = 0; i < c.bullets; ++i) {
            expected += bullet;
        }
        EXPECT_EQ(entry.displayText(true), expected) << c.text.size();
        // Masking applies only when it is asked for; false shows the stored text.
        EXPECT_EQ(entry.displayText(false), c.text);
    }
    entry.isSensitive = false;
    entry.originalText = "visible";
    // A non-sensitive entry is shown as stored even when masking is asked for.
    EXPECT_EQ(entry.displayText(true), "visible");
}

TEST(ClipboardEntry, PrimaryTypeAndMultipleValues) {
    ClipboardEntry entry;
    EXPECT_EQ(entry.primaryType(), FieldType::unknown);
    EXPECT_FALSE(entry.hasMultipleValues());
    entry.values.push_back(SemanticValue{Uuid::random(), FieldType::email, "a@b.test", 90});
    entry.values.push_back(SemanticValue{Uuid::random(), FieldType::phone, "555 0100", 80});
    // With no values the primary type is unknown; here it is email, the first value added, and two
    // values count as multiple.
    EXPECT_EQ(entry.primaryType(), FieldType::email);
    EXPECT_TRUE(entry.hasMultipleValues());
}

TEST(LearnedMapping, NormalizesHintAndNamesItsType) {
    const LearnedMapping mapping(Uuid::random(), "  Customer\u00A0 REF\tNo. \n",
                                 FieldType::orderNumber, std::nullopt, now, 0, std::nullopt);
    // Normalising trims, turns each run of white space (no-break spaces and tabs included) into
    // one space, and lower-cases.
    EXPECT_EQ(mapping.normalizedHint, "customer ref no.");
    EXPECT_EQ(mapping.displayTypeName(), "Order number");
    LearnedMapping custom = mapping;
    custom.customValueKey = "Badge number";
    // A custom value key replaces the type's display name.
    EXPECT_EQ(custom.displayTypeName(), "Badge number");
    // Lower-casing reaches non-ASCII letters too.
    EXPECT_EQ(LearnedMapping::normalizeHint("\u00C9TAT Civil"), "\u00E9tat civil");
}

} // namespace
} // namespace penwright
