/*
 * Checks the permission-state enum table against a list of expected cases: each state's label
 * text, parsing back from that text, and whether the state counts as granted. It also checks that
 * parsing takes only the exact labels. A last test checks how settings keys map to privacy panes.
 */
#include "app/PermissionState.hpp"

#include "app/PrivacyPane.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace penwright {
namespace {

TEST(PermissionState, LabelsRoundTripAndOnlyGrantedIsGranted) {
    struct Case {
        PermissionState state;
        const char* label;
        bool granted;
    };
    const Case cases[] = {
        {PermissionState::granted, "Granted", true},
        {PermissionState::denied, "Not granted", false},
        {PermissionState::notDetermined, "Not requested", false},
        {PermissionState::restricted, "Restricted", false},
    };
    // Equal counts plus the index check below mean the list covers every case in declared order,
    // so a new enum value fails here until it is added.
    ASSERT_EQ(std::size(cases), allCases<PermissionState>().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(allCases<PermissionState>()[i], c.state) << "declared order";
        EXPECT_EQ(rawValue(c.state), c.label);
        EXPECT_EQ(enumFromRawValue<PermissionState>(c.label), c.state);
        EXPECT_EQ(isGranted(c.state), c.granted) << c.label;
    }
}

TEST(PermissionState, OnlyTheExactLabelsParse) {
    for (const char* text : {"granted", "GRANTED", "Granted ", "Denied", "denied", "Not Granted",
                             "notDetermined", ""}) {
        EXPECT_EQ(enumFromRawValue<PermissionState>(text), std::nullopt) << '"' << text << '"';
    }
}

TEST(PrivacyPane, SettingsKeysNameTheirPagesAndEverythingElseIsAccessibility) {
    EXPECT_EQ(privacyPaneForKey("screen"), PrivacyPane::screenRecording);
    EXPECT_EQ(privacyPaneForKey("contacts"), PrivacyPane::contacts);
    // Matching is exact and case-sensitive: "Screen" and "contacts " fall through to the
    // accessibility pane like any unknown key.
    for (const char* key : {"accessibility", "", "Screen", "contacts ", "camera"}) {
        EXPECT_EQ(privacyPaneForKey(key), PrivacyPane::accessibility) << '"' << key << '"';
    }
}

} // namespace
} // namespace penwright
