// Forms shaped as GTK dialogs and as Firefox and Chromium present web pages (roles already in
// the core's vocabulary), each with and without frames: every field must get the kind its
// printed label names.
#include "fields/AXFocusedFieldInspector.hpp"
#include "platform/sim/SimDesktop.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace penwright {
namespace {

using sim::ElementSpec;
using sim::SimElement;
using Element = std::shared_ptr<SimElement>;
using Value = std::variant<std::string, double>;

// Where a browser's container text holds one of its children.
const std::string mark = "\xEF\xBF\xBC";

// Picks the roles and text layout each builder uses for the same visual form.
enum class Browser { firefox, chromium };

// Builds one page; positions are dropped when the page has no frames.
struct Page {
    // The element every builder hangs its shape under; the test passes an AXWebArea in the
    // application's window.
    Element root;
    // When false, at() returns no frame, so labels and inputs can be related only through the tree
    // and its text.
    bool frames;
    Browser browser;

    // Example: at(10, 170, 290, 130) gives that rectangle with frames on and std::nullopt with
    // them off.
    std::optional<Rect> at(double x, double y, double width, double height) const {
        return frames ? std::optional<Rect>(Rect{x, y, width, height}) : std::nullopt;
    }
    // A container ("section", "paragraph", "table cell"…) named "" with text in its value.
    Element box(const Element& parent, std::string role, std::string value,
                std::optional<Rect> frame, std::optional<std::string> title = "") const {
        // Marked not settable, while entry() leaves role and settable at ElementSpec's defaults.
        return parent->add(ElementSpec{.role = std::move(role),
                                       .title = std::move(title),
                                       .value = Value(std::move(value)),
                                       .frame = frame,
                                       .settable = false});
    }
    // Printed text: Chromium gives it a child of its own, Firefox only the container's value.
    Element printed(const Element& parent, std::string role, const std::string& text,
                    std::optional<Rect> frame, std::optional<std::string> title = "") const {
        // The container holds the text in its value in both browsers: in Firefox that is the only
        // copy, and Chromium adds a duplicate.
        const auto element = box(parent, std::move(role), text, frame, std::move(title));
        if (browser == Browser::chromium) {
            // The child repeats the text as both title and value and shares the container's frame.
            element->add(ElementSpec{.role = "AXStaticText",
                                     .title = text,
                                     .value = Value(text),
                                     .frame = frame,
                                     .settable = false});
        }
        return element;
    }
    Element entry(const Element& parent, std::optional<Rect> frame,
                  std::optional<std::string> title = "") const {
        // Only title and frame are set; a title given here is the input's own name, which
        // namedInputs and floatingLabels rely on.
        return parent->add(ElementSpec{.title = std::move(title), .frame = frame});
    }
};

// Pairs a built input with the kind its printed label should yield.
struct Expected {
    Element field;
    FieldType type;
};

using Shape = std::function<std::vector<Expected>(const Page&)>;

// yad / zenity: labels and entries in one grid, listed in reverse, linked only by position.
std::vector<Expected> gridDialog(const Page& page) {
    const struct {
        const char* label;
        FieldType type;
    } rows[] = {{"First name:", FieldType::firstName},
                {"Last name:", FieldType::lastName},
                {"E-mail", FieldType::email},
                {"Phone*", FieldType::phone},
                {"Apartment, suite, etc.", FieldType::addressLine2}};
    // One group holds labels and entries as plain siblings, with no container text to tie them
    // together.
    const auto grid = page.root->add(ElementSpec{
        .role = "AXGroup", .title = "", .frame = page.at(0, 0, 400, 220), .settable = false});
    std::vector<Expected> expected;
    // Runs from the last row upward and adds each entry before its label, so neither tree order
    // nor sibling order points to the right label and only frames do. Row i sits at y = 10 + 40i:
    // for example, row 2 (E-mail) has its entry at 90 to 124 and its label at 98 to 116 beside it.
    for (int i = 4; i >= 0; --i) {
        const double y = 10 + 40 * i;
        expected.push_back({page.entry(grid, page.at(160, y, 220, 34)), rows[i].type});
        grid->add(ElementSpec{.role = "AXStaticText",
                              .title = rows[i].label,
                              .frame = page.at(10, y + 8, 140, 18),
                              .settable = false});
    }
    return expected;
}

// A two-column table: "Label:" cells before cells holding only the input.
std::vector<Expected> labelCellTable(const Page& page) {
    const bool firefox = page.browser == Browser::firefox;
    const struct {
        const char* label;
        FieldType type;
    } rows[] = {{"First name:", FieldType::firstName},
                {"Last name:", FieldType::lastName},
                {"E-mail*", FieldType::email},
                {"Phone number:", FieldType::phone},
                {"Country:", FieldType::country}};
    // The table's value holds one mark per row; Firefox uses table roles, and Chromium plain
    // groups for the same layout.
    const auto table = page.box(page.root, firefox ? "AXTable" : "AXGroup",
                                mark + mark + mark + mark + mark, page.at(10, 170, 290, 130));
    std::vector<Expected> expected;
    for (int i = 0; i < 5; ++i) {
        const double y = 175 + 25 * i;
        // Each row's value holds two marks: one for the label cell and one for the input cell.
        const auto row = page.box(table, firefox ? "AXTableRow" : "AXGroup", mark + mark,
                                  page.at(10, y, 290, 25));
        // The label cell carries its text as both title and value.
        page.printed(row, firefox ? "AXTableCell" : "AXGroup", rows[i].label,
                     page.at(10, y, 95, 25), rows[i].label);
        // The input cell's value is a lone mark, so the cell adds no words of its own.
        const auto cell =
            page.box(row, firefox ? "AXTableCell" : "AXGroup", mark, page.at(107, y, 193, 25));
        // Example: row 0 at y = 175 puts its entry at (108, 176), one point inside the cell.
        expected.push_back({page.entry(cell, page.at(108, y + 1, 191, 23)), rows[i].type});
    }
    return expected;
}

// A header row of labels above a row of inputs: each input's label is the cell above it.
std::vector<Expected> headerTable(const Page& page) {
    const bool firefox = page.browser == Browser::firefox;
    const char* headers[] = {"Email", "Phone", "City"};
    const FieldType types[] = {FieldType::email, FieldType::phone, FieldType::city};
    const auto table = page.box(page.root, firefox ? "AXTable" : "AXGroup", mark + mark,
                                page.at(10, 400, 600, 50));
    // The head and body rows each hold one mark per cell.
    const auto head = page.box(table, firefox ? "AXTableRow" : "AXGroup", mark + mark + mark,
                               page.at(10, 400, 600, 24));
    const auto body = page.box(table, firefox ? "AXTableRow" : "AXGroup", mark + mark + mark,
                               page.at(10, 424, 600, 26));
    std::vector<Expected> expected;
    for (int i = 0; i < 3; ++i) {
        // Columns are 200 wide: the header for column i starts at x = 10 + 200i, and the input
        // below it starts one point further right, directly under the 24-high header.
        const double x = 10 + 200 * i;
        page.printed(head, firefox ? "AXTableCell" : "AXGroup", headers[i],
                     page.at(x, 400, 198, 24), headers[i]);
        const auto cell =
            page.box(body, firefox ? "AXTableCell" : "AXGroup", mark, page.at(x, 424, 198, 26));
        expected.push_back({page.entry(cell, page.at(x + 1, 425, 190, 23)), types[i]});
    }
    return expected;
}

// Shared by the three div-shaped builders, each of which builds all five rows.
const struct {
    const char* label;
    FieldType type;
} divLabels[] = {{"Order number", FieldType::orderNumber},
                 {"Phone number", FieldType::phone},
                 {"Country", FieldType::country},
                 {"Email", FieldType::email},
                 {"Apartment, suite, etc.", FieldType::addressLine2}};

// <div>Label</div><div><input></div>: a bare div above a wrapper holding only the input.
std::vector<Expected> wrappedDivLabels(const Page& page) {
    std::vector<Expected> expected;
    for (int i = 0; i < 5; ++i) {
        // Rows are 42 apart: a 20-high label, then a 22-high wrapper directly under it.
        const double y = 360 + 42 * i;
        // The label is a bare group on the root with an empty title, so only its text names it.
        page.printed(page.root, "AXGroup", divLabels[i].label, page.at(22, y, 1026, 20));
        // The wrapper's value is a single mark, so the input's container holds no label text.
        const auto wrapper = page.box(page.root, "AXGroup", mark, page.at(22, y + 20, 1026, 22));
        expected.push_back({page.entry(wrapper, page.at(22, y + 20, 179, 22)), divLabels[i].type});
    }
    return expected;
}

// <div>Label</div><input>: the labels and inputs of the whole form are siblings.
std::vector<Expected> flatDivLabels(const Page& page) {
    // The form's value is empty, so its text gives no help; labels and entries alternate as its
    // children.
    const auto form = page.box(page.root, "AXGroup", "", page.at(10, 600, 600, 220));
    std::vector<Expected> expected;
    for (int i = 0; i < 5; ++i) {
        const double y = 600 + 42 * i;
        // Each label sits at y, with its entry 20 below at y + 20.
        page.printed(form, "AXGroup", divLabels[i].label, page.at(22, y, 560, 20));
        expected.push_back({page.entry(form, page.at(22, y + 20, 179, 22)), divLabels[i].type});
    }
    return expected;
}

// An input with a placeholder of one space and a label drawn over it, not linked to it.
std::vector<Expected> floatingLabels(const Page& page) {
    std::vector<Expected> expected;
    for (int i = 0; i < 5; ++i) {
        const double y = 500 + 40 * i;
        // The wrapper's value holds two marks: one for the input and one for the label drawn over
        // it.
        const auto wrapper = page.box(page.root, "AXGroup", mark + mark, page.at(16, y, 1248, 30));
        // The entry's own title is a single space, so its own name carries no words; the label is
        // added after it.
        expected.push_back({page.entry(wrapper, page.at(16, y, 191, 30), " "), divLabels[i].type});
        // The label's frame lies inside the entry's. Firefox titles the label with its text, while
        // Chromium gives it an empty title and leaves the text to its value and its static child.
        page.printed(wrapper, "AXStaticText", divLabels[i].label, page.at(22, y + 2, 110, 12),
                     page.browser == Browser::firefox
                         ? std::optional<std::string>(divLabels[i].label)
                         : std::optional<std::string>(""));
    }
    return expected;
}

// Form groups with a label above the input (not linked to it) and a hint after it, two of them
// side by side on one row.
std::vector<Expected> stackedGroups(const Page& page) {
    const struct {
        const char* label;
        const char* hint;
        FieldType type;
    } groups[] = {
        {"Email address", "We'll never share your phone number.", FieldType::email},
        {"Street address", "Apartment or suite on the next line", FieldType::addressLine1},
        {"First name", "As on your passport", FieldType::firstName},
        {"Last name", "Your family name, or surname", FieldType::lastName},
    };
    std::vector<Expected> expected;
    for (int i = 0; i < 4; ++i) {
        // The first two groups stack at x = 22 and y = 700 and 770; the last two share the row y =
        // 840, at x = 22 and 342.
        const double x = i < 2 ? 22 : 22 + 320 * (i - 2);
        const double y = i < 2 ? 700 + 70 * i : 840;
        // The hint follows the entry, and the first group's hint mentions a phone number, so a
        // hint read as the label would give the wrong kind.
        const std::string hint = groups[i].hint;
        // The group's value is two marks followed by the hint, so the hint is the only words the
        // group itself holds; the label comes from the printed child.
        const auto group =
            page.box(page.root, "AXGroup", mark + mark + hint, page.at(x, y, 300, 62));
        page.printed(group, "AXStaticText", groups[i].label, page.at(x, y, 113, 20),
                     page.browser == Browser::firefox ? std::optional<std::string>(groups[i].label)
                                                      : std::optional<std::string>(""));
        // The entry sits 24 below the group's top, under the 20-high label.
        expected.push_back({page.entry(group, page.at(x, y + 24, 300, 22)), groups[i].type});
        // Only Chromium gets a separate element for the hint, placed after the entry.
        if (page.browser == Browser::chromium) {
            group->add(ElementSpec{.role = "AXStaticText",
                                   .title = hint,
                                   .frame = page.at(x, y + 48, 280, 14),
                                   .settable = false});
        }
    }
    return expected;
}

// A fieldset whose legend names the section; the input's own label wraps it.
std::vector<Expected> fieldsets(const Page& page) {
    // The fieldset's title is the legend, a section name; the inputs inside are still expected to
    // get the kinds of their own labels.
    const auto fieldset = page.root->add(ElementSpec{.role = "AXGroup",
                                                     .title = "Billing address",
                                                     .value = Value(mark + mark + mark),
                                                     .frame = page.at(10, 900, 600, 120),
                                                     .settable = false});
    page.printed(fieldset, "AXStaticText", "Billing address", page.at(24, 900, 120, 20),
                 "Billing address");
    std::vector<Expected> expected;
    // The trailing spaces mirror text written just before an input.
    const char* labels[] = {"Postal code ", "E-mail: "};
    const FieldType types[] = {FieldType::postalCode, FieldType::email};
    for (int i = 0; i < 2; ++i) {
        const double y = 926 + 30 * i;
        const std::string text = labels[i];
        // A static-text wrapper whose value is the label followed by a mark for the input, as a
        // label element that wraps its input.
        const auto wrapper =
            page.box(fieldset, "AXStaticText", text + mark, page.at(24, y, 320, 24));
        if (page.browser == Browser::chromium) {
            wrapper->add(ElementSpec{.role = "AXStaticText",
                                     .title = text,
                                     .frame = page.at(24, y, 100, 20),
                                     .settable = false});
        }
        // Each entry starts at x = 130, to the right of the label text inside its wrapper.
        expected.push_back({page.entry(wrapper, page.at(130, y, 191, 23)), types[i]});
    }
    // A legend alone above its only input.
    const auto single = page.box(page.root, "AXGroup", mark + mark, page.at(10, 1000, 600, 50));
    page.printed(single, "AXStaticText", "Mobile", page.at(24, 1000, 60, 20), "Mobile");
    // "Mobile" must yield phone even though it is the only text available.
    expected.push_back({page.entry(single, page.at(24, 1022, 191, 23)), FieldType::phone});
    return expected;
}

// Text written inline before the input: a paragraph, and loose text in the page itself.
std::vector<Expected> inlineText(const Page& page) {
    std::vector<Expected> expected;
    // The paragraph's value is the label followed by a mark for the input.
    const auto paragraph =
        page.box(page.root, "AXParagraph", "Company " + mark, page.at(8, 744, 1264, 23));
    if (page.browser == Browser::chromium) {
        paragraph->add(ElementSpec{.role = "AXStaticText",
                                   .title = "Company ",
                                   .frame = page.at(8, 744, 80, 20),
                                   .settable = false});
    }
    expected.push_back({page.entry(paragraph, page.at(89, 744, 191, 23)), FieldType::company});

    const auto body = page.box(page.root, "AXGroup", "", page.at(8, 780, 1264, 60));
    // Firefox keeps "Job title" in the body's value after the first mark; Chromium's value leaves
    // it out, and a static child carries it instead.
    const std::string before = page.browser == Browser::firefox ? mark + "Job title" : mark;
    // For Firefox this gives a mark, "Job title", a mark, "Suite" and a mark.
    body->attributes.value = Value(before + mark + "Suite" + mark);
    // The heading comes first, so the text nearest before the first input is the job title, not
    // "Work".
    body->add(ElementSpec{.role = "AXHeading",
                          .title = "Work",
                          .frame = page.at(8, 780, 1264, 29),
                          .settable = false});
    if (page.browser == Browser::chromium) {
        body->add(ElementSpec{.role = "AXStaticText",
                              .title = "Job title",
                              .frame = page.at(8, 812, 62, 20),
                              .settable = false});
    }
    // The job title entry starts at x = 72, just after its label, which runs from 8 to 70.
    expected.push_back({page.entry(body, page.at(72, 812, 191, 23)), FieldType::jobTitle});
    if (page.browser == Browser::chromium) {
        body->add(ElementSpec{.role = "AXStaticText",
                              .title = "Suite",
                              .frame = page.at(270, 812, 40, 20),
                              .settable = false});
    }
    // The Suite entry starts at 312, right after its label at 270 to 310 on the same line.
    expected.push_back({page.entry(body, page.at(312, 812, 191, 23)), FieldType::addressLine2});
    return expected;
}

// Placeholders and aria-labels reach the input's own name in both browsers.
std::vector<Expected> namedInputs(const Page& page) {
    const auto form = page.box(page.root, "AXGroup", mark + mark, page.at(8, 652, 600, 23));
    // The only naming text is the entry's own title, set as a placeholder or aria-label would set
    // it.
    return {{page.entry(form, page.at(8, 652, 191, 23), "Postal code"), FieldType::postalCode},
            {page.entry(form, page.at(204, 652, 190, 23), "Country"), FieldType::country}};
}

struct ShapeCase {
    const char* name;
    Shape build;
    bool needsFrames; // laid out only by position
};

// Only the grid dialog needs frames, so it is the only shape skipped when frames are off.
const ShapeCase shapes[] = {
    {"grid dialog", gridDialog, true},         {"label cells", labelCellTable, false},
    {"header row", headerTable, false},        {"wrapped div labels", wrappedDivLabels, false},
    {"flat div labels", flatDivLabels, false}, {"floating labels", floatingLabels, false},
    {"stacked groups", stackedGroups, false},  {"fieldsets", fieldsets, false},
    {"inline text", inlineText, false},        {"named inputs", namedInputs, false},
};

TEST(FormLabelShapes, EveryFieldGetsTheKindOfItsOwnLabel) {
    int right = 0;
    int total = 0;
    for (const Browser browser : {Browser::firefox, Browser::chromium}) {
        for (const bool frames : {true, false}) {
            for (const auto& shape : shapes) {
                if (shape.needsFrames && !frames) {
                    continue;
                }
                SCOPED_TRACE(std::string(shape.name) +
                             (browser == Browser::firefox ? ", Firefox" : ", Chromium") +
                             (frames ? ", frames" : ", no frames"));
                // A fresh desktop for each shape, so elements of one build never sit beside
                // another's.
                sim::SimDesktop desktop;
                auto& application =
                    desktop.addApplication({101, std::string("Browser"), std::nullopt});
                // Every shape, the GTK-like grid dialog included, is built under one AXWebArea
                // filling a 1280 by 1024 window.
                const auto document = application.window()->add(ElementSpec{
                    .role = "AXWebArea", .frame = Rect{0, 0, 1280, 1024}, .settable = false});
                const Page page{document, frames, browser};
                AXFocusedFieldInspector inspector(desktop, desktop);
                for (const auto& [field, type] : shape.build(page)) {
                    const auto inspected = inspector.inspect(field);
                    // A failed inspection stops this case, while a wrong kind is only recorded by
                    // the expectation below and the loop goes on.
                    ASSERT_TRUE(inspected);
                    ++total;
                    right += inspected->semanticType == type ? 1 : 0;
                    // Compared as raw values, with the inspector's metadata printed alongside any
                    // mismatch.
                    EXPECT_EQ(rawValue(inspected->semanticType), rawValue(type))
                        << "metadata: " << inspected->metadata;
                }
            }
        }
    }
    // Written as test properties, so the count of correctly typed fields appears in the report
    // even when some expectations fail.
    RecordProperty("typedRight", right);
    RecordProperty("fields", total);
}

} // namespace
} // namespace penwright
