/*
 * Tests AXFocusedFieldInspector, which turns an accessibility element into a field description
 * (role, metadata, semantic type, value, frame, token, owning application) and lists a window's
 * editable fields, together with the helpers gapDistance and decimalText. ScriptedAccessibility
 * forwards every read to the simulated desktop but can replace or fail single attribute reads,
 * fail frames, override process ids, answer a role search, and record which elements had their
 * children read. Most cases add a fresh group under Mail's window, place labels around a field at
 * fieldFrame and compare the metadata: the field's own texts joined by " | ", then nearby label
 * texts joined by spaces.
 */
#include "fields/AXFocusedFieldInspector.hpp"

#include "fields/DecimalText.hpp"
#include "fields/GapDistance.hpp"
#include "fields/TextClassifier.hpp"
#include "platform/sim/SimDesktop.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace penwright {
namespace {

using sim::ElementSpec;
using sim::SimElement;

// The simulated desktop's accessibility, with single reads replaced or broken on purpose.
class ScriptedAccessibility final : public AccessibilityProviding {
public:
    explicit ScriptedAccessibility(sim::SimDesktop& desktop) : desktop_(desktop) {}

    // An absent replacement makes that read fail.
    std::map<std::pair<const AccessibleElement*, AXAttribute>, std::optional<AttributeValue>>
        replaced;
    // Elements whose frame reads fail.
    std::set<const AccessibleElement*> framesFail;
    // Answers framesAreScreenPositions; false stands for frames relative to the window.
    bool framesOnScreen = true;
    // When set, every element reports this process id instead of the desktop's.
    std::optional<ProcessId> reportedProcessId;
    // What a search below a window finds; absent: the application cannot be searched.
    std::optional<std::vector<Element>> searchFinds;
    std::vector<std::string> searchedRoles;
    // The elements whose children were asked for, in any way.
    std::set<const AccessibleElement*> childrenRead;

    bool isTrusted() override { return desktop_.isTrusted(); }
    bool requestTrust() override { return desktop_.requestTrust(); }
    Element focusedElement() override { return desktop_.focusedElement(); }
    Element applicationElement(ProcessId pid) override { return desktop_.applicationElement(pid); }
    std::optional<AttributeValue> attribute(const Element& element,
                                            AXAttribute attribute) override {
        // Children reads are recorded whichever way they happen: whole list here, counts in
        // childCount.
        if (attribute == AXAttribute::children) {
            childrenRead.insert(element.get());
        }
        // A replacement wins over the desktop, including an absent one that makes the read fail.
        const auto it = replaced.find({element.get(), attribute});
        if (it != replaced.end()) {
            return it->second;
        }
        return desktop_.attribute(element, attribute);
    }
    std::optional<std::vector<Element>>
    fieldCandidates(const Element& /*root*/, std::span<const std::string_view> roles) override {
        // Records the roles asked for and answers searchFinds whatever the root; absent means the
        // application cannot be searched.
        searchedRoles.assign(roles.begin(), roles.end());
        return searchFinds;
    }
    // A replaced children list stands for the single child reads too.
    std::optional<std::size_t> childCount(const Element& element) override {
        childrenRead.insert(element.get());
        // A failed or non-list replacement gives no count, and childAt then gives null for every
        // index.
        std::optional<std::vector<Element>> list;
        if (childrenReplaced(element.get(), list)) {
            return list ? std::optional(list->size()) : std::nullopt;
        }
        return desktop_.childCount(element);
    }
    Element childAt(const Element& element, std::size_t index) override {
        std::optional<std::vector<Element>> list;
        if (childrenReplaced(element.get(), list)) {
            return list && index < list->size() ? (*list)[index] : nullptr;
        }
        return desktop_.childAt(element, index);
    }
    // Finds the element's position in its parent's replaced list by identity; when the element is
    // not simulated or its parent's children are not replaced, the desktop answers.
    std::optional<std::size_t> indexInParent(const Element& element) override {
        const auto sim = std::dynamic_pointer_cast<const SimElement>(element);
        std::optional<std::vector<Element>> list;
        if (!sim || !childrenReplaced(sim->parent().get(), list)) {
            return desktop_.indexInParent(element);
        }
        if (!list) {
            return std::nullopt;
        }
        const auto at = std::find(list->begin(), list->end(), element);
        if (at == list->end()) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(at - list->begin());
    }
    std::optional<Rect> frame(const Element& element) override {
        if (framesFail.contains(element.get())) {
            return std::nullopt;
        }
        return desktop_.frame(element);
    }
    bool framesAreScreenPositions() override { return framesOnScreen; }
    bool isValueSettable(const Element& element) override {
        return desktop_.isValueSettable(element);
    }
    bool setValue(const Element& element, std::string_view value) override {
        return desktop_.setValue(element, value);
    }
    bool focus(const Element& element) override { return desktop_.focus(element); }
    bool isFocused(const Element& element) override { return desktop_.isFocused(element); }
    ProcessId processId(const Element& element) override {
        return reportedProcessId.value_or(desktop_.processId(element));
    }
    std::int64_t token(const Element& element) override { return desktop_.token(element); }

private:
    // Whether the element's children are replaced; `list` gets the replacement, absent when
    // it fails or is no list.
    bool childrenReplaced(const AccessibleElement* element,
                          std::optional<std::vector<Element>>& list) const {
        const auto it = replaced.find({element, AXAttribute::children});
        if (it == replaced.end()) {
            return false;
        }
        // A replacement of the wrong kind leaves `list` absent but still counts as replaced, so
        // reads fail instead of falling through to the desktop.
        if (const auto* kids =
                it->second ? std::get_if<std::vector<Element>>(&*it->second) : nullptr) {
            list = *kids;
        }
        return true;
    }

    sim::SimDesktop& desktop_;
};

// Not settable, so the inspector never takes it for a field; static text by default, or another
// role to test the role rules.
ElementSpec label(std::string text, Rect frame, std::string role = "AXStaticText") {
    return ElementSpec{
        .role = std::move(role), .title = std::move(text), .frame = frame, .settable = false};
}

// A non-settable group, with optional title and description that count as nearby context for
// fields inside it.
ElementSpec group(std::optional<std::string> title = std::nullopt,
                  std::optional<std::string> description = std::nullopt) {
    return ElementSpec{.role = "AXGroup",
                       .title = std::move(title),
                       .description = std::move(description),
                       .settable = false};
}

// Only a title; the other attributes keep the ElementSpec defaults, which these tests treat as an
// editable text field.
ElementSpec textField(std::string title) {
    return ElementSpec{.title = std::move(title)};
}

// The field every nearby-context case measures from: right edge at 500, bottom edge at 324.
constexpr Rect fieldFrame{300, 300, 200, 24};

// A label `gap` points to the right of the field.
Rect rightOfField(double gap) {
    // Same row as the field, starting `gap` past its right edge: a gap of 8 puts the label at x
    // 508.
    return Rect{fieldFrame.maxX() + gap, 300, 80, 20};
}

// The titles the found fields were given in the simulated tree.
std::vector<std::string> titles(const std::vector<AXFocusedField>& fields) {
    // Gives "?" for an element that is not simulated and "" for one without a title.
    std::vector<std::string> result;
    for (const auto& field : fields) {
        const auto element = std::dynamic_pointer_cast<const SimElement>(field.element);
        result.push_back(element ? element->attributes.title.value_or("") : "?");
    }
    return result;
}

class AXFocusedFieldInspectorTest : public ::testing::Test {
protected:
    sim::SimDesktop desktop;
    ScriptedAccessibility accessibility{desktop};
    sim::SimApplication& mail =
        desktop.addApplication({101, std::string("Mail"), std::string("com.example.mail")});
    sim::SimApplication& notes =
        desktop.addApplication({202, std::string("Notes"), std::string("com.example.notes")});
    AXFocusedFieldInspector inspector{accessibility, desktop};
    // Without texts of its own, so that a field's nearby context comes from its siblings only.
    std::shared_ptr<SimElement> form = mail.window()->add(group());

    std::optional<AXFocusedField> inspect(const std::shared_ptr<SimElement>& element) {
        return inspector.inspect(element);
    }
};

// ---- helpers ----

TEST(GapDistance, MeasuresBetweenClosestEdges) {
    // The distance runs between the nearest edges: 0 when touching or overlapping, the straight
    // gap when aligned, otherwise the diagonal; 156 across and 208 down give 260, and 30 across
    // and 40 up give 50.
    const Rect a{100, 100, 50, 20}; // right edge 150, bottom edge 120
    const struct {
        const char* name;
        Rect b;
        double expected;
    } cases[] = {
        {"overlapping", {120, 110, 50, 50}, 0},
        {"touching on the right", {150, 100, 10, 10}, 0},
        {"right of it", {170, 100, 10, 10}, 20},
        {"left of it", {60, 100, 10, 10}, 30},
        {"below it", {100, 160, 10, 10}, 40},
        {"above it", {100, 50, 10, 10}, 40},
        {"diagonal", {150 + 156, 120 + 208, 10, 10}, 260},
        {"diagonal above left", {100 - 30 - 10, 100 - 40 - 10, 10, 10}, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(gapDistance(a, c.b), c.expected);
        // The measure is symmetric, so each case is checked in both orders.
        EXPECT_DOUBLE_EQ(gapDistance(c.b, a), c.expected);
    }
}

TEST(DecimalText, ShortestRoundTripInPlainNotation) {
    // Whole values print without a decimal point, 1e14 still prints in plain digits, while 1e20
    // and 1.5e-7 fall back to exponent notation.
    const std::pair<double, const char*> cases[] = {
        {3, "3"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {-7.25, "-7.25"},
        {0, "0"},
        {100000, "100000"},
        {1e14, "100000000000000"},
        {0.0001, "0.0001"},
        {1e20, "1e+20"},
        {1.5e-7, "1.5e-07"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(decimalText(value), expected) << value;
    }
}

// ---- acceptance ----

TEST_F(AXFocusedFieldInspectorTest, AcceptsListedRolesEditableOrSettableControlsOnly) {
    // Listed roles are accepted whatever their editable and settable flags; any other role is
    // accepted only when settable or editable is true; role names match case-sensitively.
    const struct {
        const char* role;
        std::optional<bool> editable;
        bool settable;
        bool accepted;
    } cases[] = {
        {"AXTextField", false, false, true},         {"AXTextArea", std::nullopt, false, true},
        {"AXComboBox", false, false, true},          {"AXPopUpButton", std::nullopt, false, true},
        {"AXSearchField", false, false, true},       {"AXDateField", std::nullopt, false, true},
        {"AXTextView", std::nullopt, false, true},   {"AXButton", std::nullopt, false, false},
        {"AXButton", std::nullopt, true, true},      {"AXButton", true, false, true},
        {"AXButton", false, false, false},           {"AXStaticText", std::nullopt, false, false},
        {"axtextfield", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.role) +
                     " editable=" + (c.editable ? (*c.editable ? "true" : "false") : "absent") +
                     " settable=" + (c.settable ? "yes" : "no"));
        const auto element =
            form->add(ElementSpec{.role = c.role, .editable = c.editable, .settable = c.settable});
        const auto field = inspect(element);
        ASSERT_EQ(field.has_value(), c.accepted);
        if (field) {
            EXPECT_EQ(field->role, c.role);
            // isEditable follows settability alone: an AXButton with editable true but not
            // settable is accepted with isEditable false.
            EXPECT_EQ(field->isEditable, c.settable);
            EXPECT_EQ(field->element, Element(element));
        }
    }
}

// ---- metadata and classification ----

TEST_F(AXFocusedFieldInspectorTest, MetadataIsNormalisedDeduplicatedAndJoinedInOrder) {
    // Own texts keep the order title, description, placeholder, help, role description,
    // identifier; whitespace, no-break spaces included, is collapsed and trimmed; blank texts are
    // dropped; and duplicates are removed only when they match after normalisation with the same
    // case.
    const struct {
        const char* name;
        ElementSpec attributes;
        std::string metadata;
        FieldType type;
    } cases[] = {
        {"every own text, in order",
         {.title = "Email",
          .description = "Your work address",
          .placeholder = "name@example.com",
          .help = "We never share it",
          .roleDescription = "text field",
          .identifier = "contact-email"},
         "Email | Your work address | name@example.com | We never share it | text field | "
         "contact-email",
         FieldType::email},
        {"same title and placeholder",
         {.title = "Email", .placeholder = "Email"},
         "Email",
         FieldType::email},
        {"duplicates after normalisation",
         {.title = "  Phone\u00A0 number\n", .description = "Phone number"},
         "Phone number",
         FieldType::phone},
        {"case differences are not duplicates",
         {.title = "City", .description = "city"},
         "City | city",
         FieldType::city},
        {"title of spaces only",
         {.title = " \t ", .placeholder = "Phone"},
         "Phone",
         FieldType::phone},
        {"help and identifier are classification context",
         {.help = "Where you live:", .identifier = "city"},
         "Where you live: | city",
         FieldType::city},
        {"nothing to read", {}, "", FieldType::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto field = inspect(form->add(c.attributes));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->metadata, c.metadata);
        EXPECT_EQ(field->semanticType, c.type);
    }
}

TEST_F(AXFocusedFieldInspectorTest, NearbyContextComesLastInMetadataAndFeedsClassification) {
    const auto section = mail.window()->add(group("Contact details"));
    section->add(label("Postal code", rightOfField(8)));
    const auto element =
        section->add(ElementSpec{.title = "Your entry", .identifier = "f1", .frame = fieldFrame});

    // The group's title and the label 8 to the right make up one nearby chunk after the own texts,
    // and that chunk decides the postal code type.
    const auto field = inspect(element);

    ASSERT_TRUE(field);
    EXPECT_EQ(field->metadata, "Your entry | f1 | Contact details Postal code");
    EXPECT_EQ(field->semanticType, FieldType::postalCode);
}

// ---- nearby context ----

TEST_F(AXFocusedFieldInspectorTest, WithoutFrameTheLabelBeforeTheFieldComesFirst) {
    // The group's double-spaced description is normalised to "Card details" in both modes.
    for (const bool hasFrame : {false, true}) {
        SCOPED_TRACE(hasFrame ? "with frame" : "without frame");
        const auto section = mail.window()->add(group("Billing", "Card  details"));
        section->add(label("Card number", rightOfField(0)));
        const auto element = section->add(
            ElementSpec{.frame = hasFrame ? std::optional<Rect>(fieldFrame) : std::nullopt});

        const auto field = inspect(element);

        // Without frames the label just before the field in the tree is taken as its own label and
        // comes first.
        ASSERT_TRUE(field);
        // With a frame the label lies to the right (another row's text); without one, it comes
        // just before the field in the tree.
        EXPECT_EQ(field->metadata, hasFrame ? "Billing Card details Card number"
                                            : "Card number Billing Card details");
    }
}

TEST_F(AXFocusedFieldInspectorTest, WindowRelativeFramesPlaceLabelsButNotTheField) {
    for (const bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen ? "screen frames" : "window frames");
        accessibility.framesOnScreen = onScreen;
        const auto section = mail.window()->add(group("Billing", "Card  details"));
        section->add(label("Card number", rightOfField(0)));
        const auto field = inspect(section->add(ElementSpec{.frame = fieldFrame}));

        ASSERT_TRUE(field);
        // Distances within the window still order the labels as on screen.
        EXPECT_EQ(field->metadata, "Billing Card details Card number");
        // Window-relative frames still order the labels, but the field's frame is not reported,
        // neither on the field nor on its snapshot.
        EXPECT_EQ(field->frame.has_value(), onScreen);
        EXPECT_EQ(field->snapshot().frame.has_value(), onScreen);
    }
}

// 61 labels precede the field; only children 0 to 59 are read, so a nearest label at index 60
// loses to the farther ones, and at most four labels are kept.
TEST_F(AXFocusedFieldInspectorTest, OnlyTheFirstSixtyChildrenAreConsidered) {
    const struct {
        int nearestAt;
        std::string metadata;
    } cases[] = {
        {0, "Nearest Far Far Far"},
        {59, "Nearest Far Far Far"},
        {60, "Far Far Far Far"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nearestAt);
        const auto section = mail.window()->add(group());
        for (int i = 0; i < 61; ++i) {
            section->add(i == c.nearestAt ? label("Nearest", rightOfField(0))
                                          : label("Far", rightOfField(200)));
        }
        const auto field = inspect(section->add(ElementSpec{.frame = fieldFrame}));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->metadata, c.metadata);
    }
}

TEST_F(AXFocusedFieldInspectorTest, KeepsFourNearestLabelsStableForEqualDistances) {
    // Distances are Alpha 50, Bravo 10, Charlie 50, Delta 10 and Echo 100; sorted they give Bravo,
    // Delta, Alpha, Charlie, with equal distances kept in tree order and Echo dropped as the
    // fifth.
    form->add(label("Alpha", rightOfField(50)));
    form->add(label("Bravo", Rect{fieldFrame.minX() - 10 - 80, 300, 80, 20})); // 10 left
    form->add(label("Charlie", Rect{300, fieldFrame.maxY() + 50, 80, 20}));    // 50 below
    form->add(label("Delta", Rect{300, fieldFrame.minY() - 10 - 20, 80, 20})); // 10 above
    form->add(label("Echo", rightOfField(100)));
    const auto field = inspect(form->add(ElementSpec{.frame = fieldFrame}));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->metadata, "Bravo Delta Alpha Charlie");

    // Enough ties that an unstable sort would reorder them.
    const auto crowded = mail.window()->add(group());
    // Odd labels sit 20 away and even ones 30, so the four kept are the first four odd ones in
    // tree order: 1 3 5 7.
    for (int i = 0; i < 50; ++i) {
        crowded->add(label(std::to_string(i), rightOfField(i % 2 == 0 ? 30 : 20)));
    }
    const auto crowdedField = inspect(crowded->add(ElementSpec{.frame = fieldFrame}));
    ASSERT_TRUE(crowdedField);
    EXPECT_EQ(crowdedField->metadata, "1 3 5 7");
}

// The limit is strict: 259.9 counts, 260 does not, and the diagonal 156 by 208 lies exactly 260
// away.
TEST_F(AXFocusedFieldInspectorTest, LabelsCountOnlyWhenCloserThan260Points) {
    const struct {
        const char* name;
        Rect frame;
        bool considered;
    } cases[] = {
        {"touching", rightOfField(0), true},
        {"259.9 to the right", rightOfField(259.9), true},
        {"260 to the right", rightOfField(260), false},
        {"260 to the left", Rect{fieldFrame.minX() - 260 - 80, 300, 80, 20}, false},
        {"diagonal 156 by 207.9", Rect{500 + 156, 324 + 207.9, 80, 20}, true},
        {"diagonal 156 by 208", Rect{500 + 156, 324 + 208, 80, 20}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto section = mail.window()->add(group());
        section->add(label("Label", c.frame));
        const auto field = inspect(section->add(ElementSpec{.frame = fieldFrame}));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->metadata, c.considered ? "Label" : "");
    }
}

TEST_F(AXFocusedFieldInspectorTest, LabelTextAndRoleRules) {
    using Value = std::variant<std::string, double>;
    // Static text, heading, group and link can label a field; button, image and text field cannot.
    // A label's text is its title, else its value, else its description; numbers print as decimal
    // text; a sibling without a frame is skipped while the field has one.
    const struct {
        const char* name;
        ElementSpec sibling;
        std::string metadata;
    } cases[] = {
        {"static text title", label("Name", rightOfField(4)), "Name"},
        {"heading", label("Name", rightOfField(4), "AXHeading"), "Name"},
        {"group", label("Name", rightOfField(4), "AXGroup"), "Name"},
        {"link", label("Name", rightOfField(4), "AXLink"), "Name"},
        {"button", label("Name", rightOfField(4), "AXButton"), ""},
        {"image", label("Name", rightOfField(4), "AXImage"), ""},
        {"text field", label("Name", rightOfField(4), "AXTextField"), ""},
        {"value text",
         {.role = "AXStaticText", .value = Value("Shipping"), .frame = rightOfField(4)},
         "Shipping"},
        {"value number",
         {.role = "AXStaticText", .value = Value(2.5), .frame = rightOfField(4)},
         "2.5"},
        {"whole number",
         {.role = "AXStaticText", .value = Value(3.0), .frame = rightOfField(4)},
         "3"},
        {"description",
         {.role = "AXStaticText", .description = "Described", .frame = rightOfField(4)},
         "Described"},
        {"title before value and description",
         {.role = "AXStaticText",
          .title = "Title",
          .description = "Described",
          .value = Value("Value"),
          .frame = rightOfField(4)},
         "Title"},
        {"value before description",
         {.role = "AXStaticText",
          .description = "Described",
          .value = Value("Value"),
          .frame = rightOfField(4)},
         "Value"},
        {"empty title falls back to the value",
         {.role = "AXStaticText", .title = "", .value = Value("Value"), .frame = rightOfField(4)},
         "Value"},
        {"embedded-object marks are no text",
         {.role = "AXGroup",
          .title = "",
          .value = Value("\uFFFC \uFFFC"),
          .frame = rightOfField(4)},
         ""},
        {"blank title", label(" \n ", rightOfField(4)), ""},
        {"no text", {.role = "AXStaticText", .frame = rightOfField(4)}, ""},
        {"no frame", {.role = "AXStaticText", .title = "Name"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto section = mail.window()->add(group());
        section->add(c.sibling);
        const auto field = inspect(section->add(ElementSpec{.frame = fieldFrame}));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->metadata, c.metadata);
    }
}

// The label on the field's own row (before it, over it, or just above it in a stacked form) is
// asked first; other rows' labels count only when it has no opinion.
TEST_F(AXFocusedFieldInspectorTest, OwnLabelIsAskedBeforeOtherLabels) {
    // Own-row positions: "before" ends 30 left of the field on its row, "over" lies inside the
    // field's box, "above" ends 6 above it; rowAbove and rowBelow lie 30 to the left on the
    // neighbouring rows.
    const Rect before{fieldFrame.minX() - 30 - 80, 302, 80, 20}; // 30 left, same row
    const Rect over{fieldFrame.minX() + 6, 302, 80, 12};
    const Rect above{fieldFrame.minX(), fieldFrame.minY() - 6 - 18, 120, 18};
    const Rect rowAbove{fieldFrame.minX() - 30 - 80, fieldFrame.minY() - 40, 80, 20};
    const Rect rowBelow{fieldFrame.minX() - 30 - 80, fieldFrame.maxY() + 16, 80, 20};
    struct Placed {
        const char* text;
        Rect frame;
    };
    const struct {
        const char* name;
        std::vector<Placed> labels;
        std::string metadata;
        FieldType type;
    } cases[] = {
        {"own label before a closer label of the row above",
         {{"Last name", rowAbove}, {"E-mail", before}},
         "E-mail Last name",
         FieldType::email},
        {"own label without opinion is not overruled by the row above",
         {{"Last name", rowAbove}, {"Username", before}},
         "Username Last name",
         FieldType::unknown},
        {"before the field beats closer text after it",
         {{"Order number", rightOfField(2)}, {"Phone number", before}},
         "Phone number Order number",
         FieldType::phone},
        {"just above beats the row below",
         {{"Order number", rowBelow}, {"Country", above}},
         "Country Order number",
         FieldType::country},
        {"a label over the field beats one before it",
         {{"Last name", before}, {"Email", over}},
         "Email Last name",
         FieldType::email},
        {"above by more than a field's height is another row",
         {{"Order number", Rect{fieldFrame.minX(), fieldFrame.minY() - 30 - 18, 120, 18}},
          {"City", rightOfField(20)}},
         "City Order number",
         FieldType::city},
    };
    // In every case the own-row label comes first and alone decides the type: "Username" gives no
    // type, and the row above does not step in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto section = mail.window()->add(group());
        for (const auto& placed : c.labels) {
            section->add(label(placed.text, placed.frame));
        }
        const auto field = inspect(section->add(ElementSpec{.frame = fieldFrame}));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->metadata, c.metadata);
        EXPECT_EQ(field->semanticType, c.type);
    }
}

// Without frames the tree's order stands in for distances: the text just before the field is
// its own, unless another field comes between; a field that opens its group may have its label
// after it (a floating label).
TEST_F(AXFocusedFieldInspectorTest, WithoutFramesTheTreeOrderFindsTheOwnLabel) {
    // The cases place static texts, other fields and the inspected field in one group, without
    // frames.
    enum Kind { text, field, self };
    struct Child {
        Kind kind;
        const char* text = "";
    };
    const struct {
        const char* name;
        std::vector<Child> children;
        std::string metadata;
        FieldType type;
    } cases[] = {
        {"text before",
         {{text, "Order number"}, {field}, {text, "Phone"}, {self}},
         "Phone Order number",
         FieldType::phone},
        {"another field's label is not this one's",
         {{text, "Phone"}, {field}, {self}, {text, "Notes"}},
         "Notes Phone",
         FieldType::unknown},
        {"label after a leading field", {{self}, {text, "Email"}}, "Email", FieldType::email},
        {"label after, leading on to another field",
         {{self}, {text, "Email"}, {field}},
         "Email",
         FieldType::email},
        {"blank text is skipped", {{text, "City"}, {text, " "}, {self}}, "City", FieldType::city},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto section = mail.window()->add(group());
        std::shared_ptr<SimElement> element;
        for (const auto& child : c.children) {
            if (child.kind == text) {
                section->add(
                    ElementSpec{.role = "AXStaticText", .title = child.text, .settable = false});
            } else if (child.kind == field) {
                section->add(ElementSpec{});
            } else {
                element = section->add(ElementSpec{});
            }
        }
        // In "another field's label" the text before the field belongs to the other field, so
        // "Notes" after it leads but decides no type.
        const auto inspected = inspect(element);
        ASSERT_TRUE(inspected);
        EXPECT_EQ(inspected->metadata, c.metadata);
        EXPECT_EQ(inspected->semanticType, c.type);
    }
}

// A group or label wrapping another control names that control, however close it is.
TEST_F(AXFocusedFieldInspectorTest, TextsAroundOtherControlsAreNotLabels) {
    // The wrapper group and the field inside it both carry "Last name", and neither may label the
    // inspected field, with or without frames.
    for (const bool hasFrame : {true, false}) {
        SCOPED_TRACE(hasFrame ? "with frames" : "without frames");
        auto at = [&](Rect frame) { return hasFrame ? std::optional<Rect>(frame) : std::nullopt; };
        const auto section = mail.window()->add(group());
        const auto wrapper = section->add(ElementSpec{.role = "AXGroup",
                                                      .title = "Last name",
                                                      .frame = at(Rect{100, 300, 190, 24}),
                                                      .settable = false});
        wrapper->add(ElementSpec{.title = "Last name", .frame = at(Rect{180, 300, 110, 24})});
        const auto element = section->add(ElementSpec{.frame = at(fieldFrame)});

        const auto field = inspect(element);

        ASSERT_TRUE(field);
        EXPECT_EQ(field->metadata, "");
        EXPECT_EQ(field->semanticType, FieldType::unknown);
    }
}

// Browsers keep inline text in the container's own text, children marked by U+FFFC.
TEST_F(AXFocusedFieldInspectorTest, InlineTextBeforeTheFieldIsItsLabel) {
    using Value = std::variant<std::string, double>;
    // The container's value holds one mark per child; the text between the previous mark and the
    // field's mark is its label. With more children than marks, nothing is read.
    const std::string mark = "\uFFFC";
    const struct {
        const char* name;
        std::string containerText;
        int children; // the field is the last
        std::string metadata;
    } cases[] = {
        {"only child", "Company " + mark, 1, "Company"},
        {"after other children", mark + "Notes" + mark + "Job title: " + mark, 3, "Job title:"},
        {"nothing just before", "Job title" + mark + mark, 2, ""},
        // Marks that cannot be matched to the children are not read.
        {"fewer marks than children", "Company " + mark, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto paragraph = mail.window()->add(ElementSpec{.role = "AXParagraph",
                                                              .title = "",
                                                              .value = Value(c.containerText),
                                                              .settable = false});
        for (int i = 1; i < c.children; ++i) {
            paragraph->add(ElementSpec{.role = "AXImage", .settable = false});
        }
        const auto field = inspect(paragraph->add(ElementSpec{}));
        ASSERT_TRUE(field);
        // The metadata is normalised before comparing, which drops the trailing space of "Company
        // ".
        EXPECT_EQ(TextClassifier::normalize(field->metadata), c.metadata);
    }
}

// A field alone in its wrapper takes the text before the wrapper, a few wrappers out at most,
// and never past another control; in a table, the cell above when nothing precedes it.
TEST_F(AXFocusedFieldInspectorTest, WrappedFieldsFindTheirLabelFurtherOut) {
    // Up to three empty wrappers between the field and the labelled group still find "Email"; a
    // fourth wrapper stops the search.
    for (int depth = 1; depth <= 4; ++depth) {
        SCOPED_TRACE(depth);
        const auto section = mail.window()->add(group());
        section->add(ElementSpec{.role = "AXGroup", .title = "Email", .settable = false});
        auto wrapper = section->add(group(""));
        for (int i = 1; i < depth; ++i) {
            wrapper = wrapper->add(group(""));
        }
        const auto field = inspect(wrapper->add(ElementSpec{}));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->semanticType, depth <= 3 ? FieldType::email : FieldType::unknown);
    }

    // A field between the label and the wrapper blocks the outward search.
    const auto blocked = mail.window()->add(group());
    blocked->add(ElementSpec{.role = "AXGroup", .title = "Email", .settable = false});
    blocked->add(ElementSpec{});
    const auto blockedField = inspect(blocked->add(group(""))->add(ElementSpec{}));
    ASSERT_TRUE(blockedField);
    EXPECT_EQ(blockedField->semanticType, FieldType::unknown);

    // The field in the second cell of the second row takes the second header cell's text, "City".
    const auto table = mail.window()->add(group());
    const auto head = table->add(group());
    head->add(ElementSpec{.role = "AXTableCell", .title = "Phone", .settable = false});
    head->add(ElementSpec{.role = "AXTableCell", .title = "City", .settable = false});
    const auto row = table->add(group());
    row->add(group(""))->add(ElementSpec{});
    const auto cityField = inspect(row->add(group(""))->add(ElementSpec{}));
    ASSERT_TRUE(cityField);
    EXPECT_EQ(cityField->semanticType, FieldType::city);
}

// ---- value, frame, application ----

TEST_F(AXFocusedFieldInspectorTest, ReadsValueFrameAndToken) {
    using Value = std::variant<std::string, double>;
    // Text values come back unchanged, numbers as decimal text (42 gives "42"), and an absent
    // value stays absent.
    const struct {
        std::optional<Value> value;
        std::optional<std::string> expected;
    } cases[] = {
        {Value("draft"), "draft"},
        {Value(42.0), "42"},
        {Value(0.5), "0.5"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto element = form->add(ElementSpec{.value = c.value, .frame = fieldFrame});
        const auto field = inspect(element);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->currentValue, c.expected);
        EXPECT_EQ(field->frame, fieldFrame);
        EXPECT_EQ(field->elementToken, desktop.token(element));
        EXPECT_EQ(field->processIdentifier, 101);
    }
}

// The process comes from the element, else the front application; a reported pid of 0 keeps pid 0
// but takes the front application's name and bundle identifier, and a pid that is not running
// gives neither.
TEST_F(AXFocusedFieldInspectorTest, OwningApplicationIsTheElementsProcessElseTheFrontmost) {
    auto& tool = desktop.addApplication({303, std::string("Tool"), std::nullopt});
    const struct {
        const char* name;
        sim::SimApplication* owner;
        std::optional<ProcessId> reportedPid;
        sim::SimApplication* frontmost;
        ProcessId pid;
        std::optional<std::string> applicationName;
        std::optional<std::string> bundleIdentifier;
    } cases[] = {
        // First, while no application has been brought to the front yet.
        {"unknown process and nothing in front", &notes, 0, nullptr, 0, std::nullopt, std::nullopt},
        {"own process while another is in front", &notes, std::nullopt, &mail, 202, "Notes",
         "com.example.notes"},
        {"application without bundle identifier", &tool, std::nullopt, &mail, 303, "Tool",
         std::nullopt},
        {"unknown process falls back to the frontmost", &notes, 0, &mail, 0, "Mail",
         "com.example.mail"},
        {"process no longer running", &notes, 999, &mail, 999, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.frontmost) {
            desktop.activate(*c.frontmost);
        }
        ASSERT_EQ(desktop.frontmostApplication().has_value(), c.frontmost != nullptr);
        ScriptedAccessibility scripted(desktop);
        scripted.reportedProcessId = c.reportedPid;
        AXFocusedFieldInspector scoped(scripted, desktop);
        const auto element = c.owner->window()->add(ElementSpec{});

        const auto field = scoped.inspect(element);

        ASSERT_TRUE(field);
        EXPECT_EQ(field->processIdentifier, c.pid);
        EXPECT_EQ(field->applicationName, c.applicationName);
        EXPECT_EQ(field->applicationBundleIdentifier, c.bundleIdentifier);
    }
}

// ---- failures ----

TEST_F(AXFocusedFieldInspectorTest, FailedReadsLeaveOnlyTheirPieceAbsent) {
    // Defaults are the full result with nothing failing; each case overrides only the piece its
    // failure removes.
    struct Expected {
        std::string role = "AXTextField";
        std::string metadata = "Email | Contact Work";
        std::optional<std::string> value = "draft";
        bool hasFrame = true;
    };
    const auto section = mail.window()->add(group("Contact"));
    const auto sibling = section->add(label("Work", rightOfField(6)));
    const auto element =
        section->add(ElementSpec{.title = "Email",
                                 .value = std::variant<std::string, double>("draft"),
                                 .frame = fieldFrame});
    // Raw addresses serve as the keys of the scripted replacements.
    const AccessibleElement* field = element.get();
    const AccessibleElement* parent = section.get();
    const AccessibleElement* neighbour = sibling.get();
    // A string value where an element is expected, for the wrong-type cases.
    const AttributeValue notAnElement{std::string("not an element")};

    const struct {
        const char* name;
        std::function<void(ScriptedAccessibility&)> script;
        Expected expected;
    } cases[] = {
        {"nothing fails", [](ScriptedAccessibility&) {}, {}},
        {"role",
         [&](auto& a) {
             a.replaced[{field, AXAttribute::role}] = std::nullopt;
         },
         {.role = ""}},
        {"role of the wrong type",
         [&](auto& a) {
             a.replaced[{field, AXAttribute::role}] = AttributeValue{1.0};
         },
         {.role = ""}},
        {"title",
         [&](auto& a) {
             a.replaced[{field, AXAttribute::title}] = std::nullopt;
         },
         {.metadata = "Contact Work"}},
        {"value",
         [&](auto& a) {
             a.replaced[{field, AXAttribute::value}] = std::nullopt;
         },
         {.value = std::nullopt}},
        {"value of the wrong type",
         [&](auto& a) {
             a.replaced[{field, AXAttribute::value}] = AttributeValue{true};
         },
         {.value = std::nullopt}},
        {"frame",
         [&](auto& a) { a.framesFail.insert(field); },
         {.metadata = "Email | Work Contact", .hasFrame = false}},
        {"parent",
         [&](auto& a) {
             // Without a parent there are no siblings and no group texts, so only the own title
             // remains.
             a.replaced[{field, AXAttribute::parent}] = std::nullopt;
         },
         {.metadata = "Email"}},
        {"parent of the wrong type",
         [&](auto& a) {
             a.replaced[{field, AXAttribute::parent}] = notAnElement;
         },
         {.metadata = "Email"}},
        {"parent's title",
         [&](auto& a) {
             a.replaced[{parent, AXAttribute::title}] = std::nullopt;
         },
         {.metadata = "Email | Work"}},
        {"parent's children",
         [&](auto& a) {
             a.replaced[{parent, AXAttribute::children}] = std::nullopt;
         },
         {.metadata = "Email | Contact"}},
        {"parent's children of the wrong type",
         [&](auto& a) {
             a.replaced[{parent, AXAttribute::children}] = notAnElement;
         },
         {.metadata = "Email | Contact"}},
        {"sibling's role",
         [&](auto& a) {
             a.replaced[{neighbour, AXAttribute::role}] = std::nullopt;
         },
         {.metadata = "Email | Contact"}},
        {"sibling's frame",
         [&](auto& a) { a.framesFail.insert(neighbour); },
         {.metadata = "Email | Contact"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh script per case keeps replacements from carrying over; the tree itself is
        // shared.
        ScriptedAccessibility scripted(desktop);
        c.script(scripted);
        AXFocusedFieldInspector scoped(scripted, desktop);

        const auto result = scoped.inspect(element);

        ASSERT_TRUE(result);
        EXPECT_EQ(result->role, c.expected.role);
        EXPECT_EQ(result->metadata, c.expected.metadata);
        EXPECT_EQ(result->currentValue, c.expected.value);
        EXPECT_EQ(result->frame.has_value(), c.expected.hasFrame);
        EXPECT_EQ(result->applicationName, "Mail");
    }
}

// An element whose reads fail, one detached from the tree, and a null element are all rejected.
TEST_F(AXFocusedFieldInspectorTest, UnreadableElementsAreNotFields) {
    const auto broken = form->add(textField("Email"));
    broken->failReads = true;
    EXPECT_FALSE(inspect(broken));

    const auto gone = form->add(textField("Email"));
    gone->detach();
    EXPECT_FALSE(inspect(gone));

    EXPECT_FALSE(inspector.inspect(nullptr));
}

TEST_F(AXFocusedFieldInspectorTest, UnreadableNeighboursAreSkipped) {
    const auto section = mail.window()->add(group("Contact"));
    // The unreadable label is skipped while "Work" still counts.
    section->add(label("Broken", rightOfField(0)))->failReads = true;
    section->add(label("Work", rightOfField(6)));
    const auto element = section->add(ElementSpec{.title = "Email", .frame = fieldFrame});

    auto field = inspect(element);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->metadata, "Email | Contact Work");

    // With the section unreadable, only the field's own title remains.
    section->failReads = true;
    field = inspect(element);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->metadata, "Email");
}

// ---- the focused field and trust ----

TEST_F(AXFocusedFieldInspectorTest, FocusedFieldIsTheFocusedEditableControl) {
    const auto email = form->add(textField("Email"));
    const auto button = form->add(ElementSpec{.role = "AXButton", .settable = false});

    // Only a focused control that passes the field rules is returned; a focused button gives
    // nothing.
    EXPECT_FALSE(inspector.focusedField()) << "nothing focused";

    desktop.focus(email);
    auto field = inspector.focusedField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->element, Element(email));
    EXPECT_EQ(field->metadata, "Email");
    EXPECT_EQ(field->elementToken, desktop.token(email));
    EXPECT_EQ(field->applicationBundleIdentifier, "com.example.mail");

    desktop.focus(button);
    EXPECT_FALSE(inspector.focusedField()) << "focused control is not a field";

    desktop.focus(email);
    // Without trust neither focused-field lookup nor the window listing returns anything.
    desktop.trusted = false;
    EXPECT_FALSE(inspector.focusedField()) << "no permission";
    EXPECT_TRUE(inspector.editableFields(101, 80).empty()) << "no permission";
}

TEST_F(AXFocusedFieldInspectorTest, TrustIsThePlatformsAndThePromptAsksIt) {
    // isTrusted only reads the platform's state; requestTrustPrompt asks once per call and returns
    // the current trust.
    for (const bool trusted : {false, true}) {
        desktop.trusted = trusted;
        const int requestsBefore = desktop.trustRequests;
        EXPECT_EQ(inspector.isTrusted(), trusted);
        EXPECT_EQ(desktop.trustRequests, requestsBefore) << "checking never prompts";
        EXPECT_EQ(inspector.requestTrustPrompt(), trusted);
        EXPECT_EQ(desktop.trustRequests, requestsBefore + 1);
    }
}

// ---- all editable fields of a window ----

class EditableFieldsTest : public AXFocusedFieldInspectorTest {
protected:
    // window: [outer: [F3, inner: [F4]], F1, label, F2, [deep: [label]]]
    void SetUp() override {
        // Field titles F1 to F4 follow the order a breadth-first walk meets them: the window's own
        // children, then outer's, then inner's.
        outer = mail.window()->add(group());
        f1 = mail.window()->add(textField("F1"));
        text = mail.window()->add(label("Text", rightOfField(0)));
        f2 = mail.window()->add(textField("F2"));
        f3 = outer->add(textField("F3"));
        inner = outer->add(group());
        f4 = inner->add(textField("F4"));
        deep = mail.window()->add(group())->add(group());
        deep->add(label("Deep", rightOfField(0)));
    }
    std::shared_ptr<SimElement> outer, inner, deep, text, f1, f2, f3, f4;
};

TEST_F(EditableFieldsTest, BreadthFirstUpToTheLimit) {
    // The limit caps the count: 4 takes all, 2 only the window's direct fields, and 0 none.
    const std::pair<std::size_t, std::vector<std::string>> cases[] = {
        {80, {"F1", "F2", "F3", "F4"}},
        {4, {"F1", "F2", "F3", "F4"}},
        {2, {"F1", "F2"}},
        {0, {}},
    };
    for (const auto& [limit, expected] : cases) {
        EXPECT_EQ(titles(inspector.editableFields(101, limit)), expected) << limit;
    }
}

// Where the application can be searched, only what the search finds is inspected, in the order
// the walk meets it: the walk's fields, without reading the tree around them.
TEST_F(EditableFieldsTest, ASearchGivesTheWalksFieldsInItsOrderWithoutReadingTheRest) {
    const std::pair<std::size_t, std::vector<std::string>> cases[] = {
        {80, {"F1", "F2", "F3", "F4"}},
        {2, {"F1", "F2"}},
        {0, {}},
    };
    for (const bool searched : {false, true}) {
        SCOPED_TRACE(searched ? "searched" : "walked");
        for (const auto& [limit, expected] : cases) {
            ScriptedAccessibility scripted(desktop);
            if (searched) {
                // In no particular order, with a repeat and elements that are no fields.
                scripted.searchFinds = {f4, text, f2, f3, f1, f2, outer};
            }
            AXFocusedFieldInspector scoped(scripted, desktop);
            EXPECT_EQ(titles(scoped.editableFields(101, limit)), expected) << limit;
            if (limit == 80) {
                EXPECT_EQ(scripted.childrenRead.contains(deep.get()), !searched);
            }
            // A search with a positive limit asks at least for the text field and secure text
            // field roles.
            if (searched && limit > 0) {
                EXPECT_NE(std::ranges::find(scripted.searchedRoles, "AXTextField"),
                          scripted.searchedRoles.end());
                EXPECT_NE(std::ranges::find(scripted.searchedRoles, "AXSecureTextField"),
                          scripted.searchedRoles.end());
            }
        }
    }
}

// A search answer that cannot be placed in the window's tree is not trusted: the walk decides.
TEST_F(EditableFieldsTest, AnAnswerThatCannotBePlacedLeavesItToTheWalk) {
    const auto n1 = notes.window()->add(textField("N1"));
    const struct {
        const char* name;
        std::optional<std::vector<Element>> finds;
        bool innerParentFails;
    } cases[] = {
        {"no search", std::nullopt, false},
        {"an element of another window", std::vector<Element>{f1, n1, f2, f3, f4}, false},
        {"a parent that cannot be read", std::vector<Element>{f1, f2, f3, f4}, true},
    };
    // Each case must fall back to the full walk, which the read of the deep group's children
    // proves.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAccessibility scripted(desktop);
        scripted.searchFinds = c.finds;
        if (c.innerParentFails) {
            scripted.replaced[{f4.get(), AXAttribute::parent}] = std::nullopt;
        }
        AXFocusedFieldInspector scoped(scripted, desktop);
        EXPECT_EQ(titles(scoped.editableFields(101, 80)),
                  (std::vector<std::string>{"F1", "F2", "F3", "F4"}));
        EXPECT_TRUE(scripted.childrenRead.contains(deep.get())) << "not walked";
    }
}

TEST_F(EditableFieldsTest, WalksTheFocusedWindowElseTheMainWindow) {
    const AccessibleElement* app = mail.element().get();
    const struct {
        const char* name;
        bool hasFocusedWindow;
        std::function<void(ScriptedAccessibility&)> script;
        std::vector<std::string> expected;
    } cases[] = {
        {"focused window", true, [](auto&) {}, {"F1", "F2", "F3", "F4"}},
        {"focused window is a part of the main one",
         true,
         [&](auto& a) {
             // A focused window that is only a part of the main window limits the walk to that
             // part.
             a.replaced[{app, AXAttribute::focusedWindow}] = Element(outer);
         },
         {"F3", "F4"}},
        {"no focused window", false, [](auto&) {}, {"F1", "F2", "F3", "F4"}},
        {"no window at all",
         false,
         [&](auto& a) {
             a.replaced[{app, AXAttribute::mainWindow}] = std::nullopt;
         },
         {}},
        {"focused window is not an element",
         true,
         [&](auto& a) {
             // A focused window of the wrong type yields nothing; the main window is not tried
             // then.
             a.replaced[{app, AXAttribute::focusedWindow}] = AttributeValue{std::string("x")};
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mail.hasFocusedWindow = c.hasFocusedWindow;
        ScriptedAccessibility scripted(desktop);
        c.script(scripted);
        AXFocusedFieldInspector scoped(scripted, desktop);
        EXPECT_EQ(titles(scoped.editableFields(101, 80)), c.expected);
    }
}

TEST_F(EditableFieldsTest, NeverWalksTheOwnProcess) {
    notes.window()->add(textField("N1"));
    const std::vector<std::string> mailFields{"F1", "F2", "F3", "F4"};

    // The own process comes from the workspace unless passed to the constructor; 0 means there is
    // none to skip.
    desktop.ownPid = 101;
    AXFocusedFieldInspector namedByWorkspace(accessibility, desktop);
    EXPECT_TRUE(namedByWorkspace.editableFields(101, 80).empty());
    EXPECT_EQ(titles(namedByWorkspace.editableFields(202, 80)), std::vector<std::string>{"N1"});

    AXFocusedFieldInspector namedExplicitly(accessibility, desktop, 202);
    EXPECT_EQ(titles(namedExplicitly.editableFields(101, 80)), mailFields);
    EXPECT_TRUE(namedExplicitly.editableFields(202, 80).empty());

    AXFocusedFieldInspector withoutOwnProcess(accessibility, desktop, 0);
    EXPECT_EQ(titles(withoutOwnProcess.editableFields(101, 80)), mailFields);
}

TEST_F(EditableFieldsTest, NothingForUnusableProcesses) {
    // Pid 0, a negative pid and a process that is not running give empty lists.
    for (const ProcessId pid : {0, -1, 999}) {
        EXPECT_TRUE(inspector.editableFields(pid, 80).empty()) << pid;
    }
}

TEST_F(AXFocusedFieldInspectorTest, WindowSearchTakesAtMost1500Elements) {
    // Taken in order: the window, its 13 groups, then the groups' children: child j of group i
    // is element 15 + 120 * i + j, so child 45 of the last group is element 1500.
    for (int i = 0; i < 13; ++i) {
        const auto section = notes.window()->add(group());
        for (int j = 0; j < 120; ++j) {
            const int taken = 15 + 120 * i + j;
            section->add(taken == 1500 || taken == 1501 ? textField("#" + std::to_string(taken))
                                                        : label("Text", rightOfField(0)));
        }
    }
    // Element 1500 is still taken and 1501 is not, so only "#1500" is found.
    EXPECT_EQ(titles(inspector.editableFields(202, 80)), std::vector<std::string>{"#1500"});
}

// 119 labels plus "Last kept" fill the 120 children enqueued; the group after it and "Also beyond"
// are never reached, and a search that finds them all is held to the same limit.
TEST_F(AXFocusedFieldInspectorTest, WindowSearchEnqueuesAtMost120ChildrenPerElement) {
    const auto section = mail.window()->add(group());
    for (int i = 0; i < 119; ++i) {
        section->add(label("Text", rightOfField(0)));
    }
    const auto kept = section->add(textField("Last kept"));
    const auto beyond = section->add(group())->add(textField("Beyond"));
    const auto alsoBeyond = section->add(textField("Also beyond"));

    // A search finds them all; only those the walk would reach count.
    for (const bool searched : {false, true}) {
        SCOPED_TRACE(searched ? "searched" : "walked");
        ScriptedAccessibility scripted(desktop);
        if (searched) {
            scripted.searchFinds = {alsoBeyond, beyond, kept};
        }
        AXFocusedFieldInspector scoped(scripted, desktop);
        EXPECT_EQ(titles(scoped.editableFields(101, 80)), std::vector<std::string>{"Last kept"});
    }
}

} // namespace
} // namespace penwright
