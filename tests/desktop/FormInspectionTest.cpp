/*
 * Checks how the field inspector reads each control of the Qt and GTK forms over AT-SPI. Each
 * Expectation gives a point in the shared layout, the type the control should be read as (absent
 * when it is not taken as a field) and texts its metadata must or must not contain. The first test
 * finds each control by its point, inspects it both directly and through focus, and compares the
 * two readings. Other tests tell the prefilled city from the blank email, check the window-wide
 * field search and its limit, and compare a searched window with a walked one.
 */
#include "desktop/DesktopTest.hpp"
#include "desktop/support/WalkedAccessibility.hpp"
#include "fields/AXFocusedFieldInspector.hpp"
#include "support/Printers.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace penwright::desktop_test {
namespace {

struct Expectation {
    ControlPoint point;
    std::optional<FieldType> type; // absent: not taken as a field
    // Substrings that must appear in the reading's metadata text.
    std::vector<std::string> inMetadata;
    // Substrings that must not appear in it.
    std::vector<std::string> notInMetadata;
};

// Both forms, read through the real inspector. Qt makes the "Shipping" group box the field's
// parent; GTK 3 puts a frame's content in an unnamed panel, so its title is no nearby text.
std::vector<Expectation> expectations(Toolkit toolkit) {
    std::vector<std::string> street{"Street"};
    if (toolkit == Toolkit::qt) {
        street.emplace_back("Shipping");
    }
    return {
        {emailPoint, FieldType::email, {"Email"}, {}},
        {phonePoint, FieldType::phone, {"Phone"}, {}},
        {companyPoint, FieldType::company, {"Company name"}, {}},
        {cityPoint, FieldType::city, {"City"}, {}},
        // A field, but one that is never classified (and never filled).
        {passwordPoint, FieldType::unknown, {"Password"}, {}},
        {agreePoint, FieldType::consent, {"I agree to the terms", "check box"}, {}},
        {streetPoint, FieldType::addressLine1, street, {}},
        // The unlinked label on the left and the hint below are near; the label 290 points
        // down is not.
        {postalCodePoint,
         FieldType::postalCode,
         {"Postal code", "Five digits"},
         {"Delivery phone"}},
        // Its label is only pixels.
        {paintedPoint, FieldType::unknown, {}, {"Email"}},
    };
}

class FormInspection : public DesktopTest, public ::testing::WithParamInterface<Toolkit> {
protected:
    std::string expectedBundle() const {
        // The application identifier the inspector is expected to report for each toolkit's form.
        return GetParam() == Toolkit::qt ? "penwright_qt_form" : "penwright_gtk_form";
    }
};

TEST_P(FormInspection, EveryControlReadsAsItsKind) {
    const auto app = launch(GetParam());
    focusWindow(*app);
    AXFocusedFieldInspector inspector(*accessibility, *workspace);
    for (const Expectation& expected : expectations(GetParam())) {
        SCOPED_TRACE(expected.point.name);
        const Element control = controlAt(*app, expected.point.x, expected.point.y);
        ASSERT_NE(control, nullptr);
        const auto field = inspector.inspect(control);
        // A present type means the control must read as a field; an absent one means inspect must
        // give nothing.
        ASSERT_EQ(field.has_value(), expected.type.has_value());
        // Focus reaches the same reading through the focused-field path.
        ASSERT_TRUE(focusControl(control));
        const auto focused = inspector.focusedField();
        if (!field) {
            // A control that is not a field must not read as the focused field either.
            EXPECT_FALSE(focused);
            continue;
        }
        EXPECT_EQ(field->semanticType, *expected.type) << field->metadata;
        for (const auto& text : expected.inMetadata) {
            EXPECT_NE(field->metadata.find(text), std::string::npos) << field->metadata;
        }
        for (const auto& text : expected.notInMetadata) {
            EXPECT_EQ(field->metadata.find(text), std::string::npos) << field->metadata;
        }
        EXPECT_EQ(field->processIdentifier, app->pid());
        EXPECT_EQ(field->applicationBundleIdentifier, expectedBundle());
        EXPECT_TRUE(field->frame.has_value());
        EXPECT_EQ(field->elementToken, accessibility->token(control));
        ASSERT_TRUE(focused);
        // The direct reading and the reading through focus must give equal snapshots.
        EXPECT_EQ(focused->snapshot(), field->snapshot());
    }
}

TEST_P(FormInspection, PrefilledAndBlankFieldsAreToldApart) {
    const auto app = launch(GetParam());
    AXFocusedFieldInspector inspector(*accessibility, *workspace);
    // No window focus is needed here: inspect reads the controls found by position.
    const auto city = inspector.inspect(controlAt(*app, cityPoint.x, cityPoint.y));
    const auto email = inspector.inspect(controlAt(*app, emailPoint.x, emailPoint.y));
    ASSERT_TRUE(city && email);
    // "Springfield" is the form's prefilled city, so hasValue is true; the empty email gives
    // false.
    EXPECT_EQ(city->currentValue, "Springfield");
    EXPECT_TRUE(city->snapshot().hasValue);
    EXPECT_EQ(email->currentValue, "");
    EXPECT_FALSE(email->snapshot().hasValue);
}

TEST_P(FormInspection, WindowSearchFindsEveryField) {
    const auto app = launch(GetParam());
    focusWindow(*app);
    ASSERT_TRUE(focusControl(controlAt(*app, emailPoint.x, emailPoint.y)));
    AXFocusedFieldInspector inspector(*accessibility, *workspace);

    std::set<std::int64_t> expected;
    // Every expectation in the list has a type, the unknown ones included, so the set ends up with
    // all nine controls' tokens.
    for (const Expectation& expectation : expectations(GetParam())) {
        if (expectation.type) {
            expected.insert(
                accessibility->token(controlAt(*app, expectation.point.x, expectation.point.y)));
        }
    }
    std::set<std::int64_t> found;
    // 80 is the limit on fields returned. The second call, limited to 3, checks that the limit
    // cuts the list to three.
    for (const auto& field : inspector.editableFields(app->pid(), 80)) {
        found.insert(field.elementToken);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(inspector.editableFields(app->pid(), 3).size(), 3u);
}

// GTK 3 answers a search of its window; the fields it gives must be the walk's, in its order.
TEST_P(FormInspection, ASearchedWindowGivesTheWalksFieldsInItsOrder) {
    const auto app = launch(GetParam());
    focusWindow(*app);
    AXFocusedFieldInspector searched(*accessibility, *workspace);
    WalkedAccessibility walkedAccessibility(*accessibility);
    AXFocusedFieldInspector walked(walkedAccessibility, *workspace);
    if (GetParam() == Toolkit::gtk) {
        // For GTK the backend must answer a search of the app's window before the comparison
        // counts; Qt is compared without this check.
        ASSERT_TRUE(answersSearch(*accessibility, app->pid())) << "nothing compared";
    }
    const auto bySearch = fieldTokens(searched, app->pid());
    // The second inspector reads through WalkedAccessibility. Both token lists must match in
    // order, nine fields in all.
    EXPECT_EQ(bySearch, fieldTokens(walked, app->pid()));
    EXPECT_EQ(bySearch.size(), 9u);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormInspection, ::testing::Values(Toolkit::qt, Toolkit::gtk),
                         [](const auto& testInfo) {
                             return std::string(toolkitName(testInfo.param));
                         });

} // namespace
} // namespace penwright::desktop_test
