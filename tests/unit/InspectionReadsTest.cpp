// One inspection runs on every focus change and again while a field stays focused: the reads it
// makes must not grow with the page. Each case inspects a field among many rows of label and
// field; a page of 500 rows must cost the same reads as one of 100.
#include "fields/AXFocusedFieldInspector.hpp"
#include "platform/sim/SimDesktop.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace penwright {
namespace {

using sim::ElementSpec;
using sim::SimElement;

// Rows of a printed label followed by a text field, in one container; the field of row
// `target` is labelled "Email", the others "Item N". With `wrapped`, each field sits alone in a
// group of its own (a web page's <div>).
struct Page {
    bool wrapped = false;
    bool frames = false;
    int rows = 0;
    int target = 0;
};

struct Inspection {
    std::optional<AXFocusedField> field;
    int reads = 0;
};

Inspection inspectTarget(const Page& page) {
    sim::SimDesktop desktop;
    auto& application =
        desktop.addApplication({101, std::string("Browser"), std::string("org.example.browser")});
    const auto form = application.window()->add(ElementSpec{.role = "AXGroup", .settable = false});
    std::shared_ptr<SimElement> target;
    for (int row = 0; row < page.rows; ++row) {
        const double y = 10 + 30 * row;
        auto at = [&](double x, double width) {
            return page.frames ? std::optional(Rect{x, y, width, 24}) : std::nullopt;
        };
        form->add(ElementSpec{.role = "AXStaticText",
                              .title = row == page.target ? "Email" : "Item " + std::to_string(row),
                              .frame = at(20, 80),
                              .settable = false});
        const auto holder = page.wrapped
                                ? form->add(ElementSpec{
                                      .role = "AXGroup", .frame = at(120, 200), .settable = false})
                                : form;
        const auto field = holder->add(ElementSpec{.title = "", .frame = at(120, 200)});
        if (row == page.target) {
            target = field;
        }
    }
    AXFocusedFieldInspector inspector(desktop, desktop);
    const int before = desktop.accessibilityReads;
    auto field = inspector.inspect(target);
    return {std::move(field), desktop.accessibilityReads - before};
}

TEST(InspectionReads, StayTheSameHoweverManyRowsThePageHas) {
    // Far beyond the first rows the geometric pass looks at, a field directly among the rows
    // cannot find its label: those fields are asked near the top.
    // With frames, the first rows are all measured: a role and a frame each.
    const struct {
        const char* name;
        bool wrapped;
        bool frames;
        bool nearTheEnd;
        int maxReads;
    } cases[] = {
        {"wrapped, with frames", true, true, true, 40},
        {"wrapped, without frames", true, false, true, 40},
        {"among the rows, with frames", false, true, false, 200},
        {"among the rows, without frames", false, false, true, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = [&](int rows) {
            return Page{c.wrapped, c.frames, rows, c.nearTheEnd ? rows - 2 : 3};
        };
        const Inspection small = inspectTarget(page(100));
        const Inspection large = inspectTarget(page(500));

        ASSERT_TRUE(small.field && large.field);
        EXPECT_EQ(small.field->semanticType, FieldType::email);
        EXPECT_EQ(large.field->semanticType, FieldType::email);
        EXPECT_EQ(large.reads, small.reads);
        EXPECT_LE(large.reads, c.maxReads);
    }
}

} // namespace
} // namespace penwright
