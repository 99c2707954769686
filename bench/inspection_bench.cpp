/*
 * Times the accessibility inspection of a simulated browser form: one benchmark inspects the
 * focused field, the other lists the form's editable fields. Both build the same 60-control form
 * in a fresh SimDesktop, then query it through an AXFocusedFieldInspector that is given the
 * desktop for both of its arguments.
 */
#include "fields/AXFocusedFieldInspector.hpp"
#include "platform/sim/SimDesktop.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace penwright {
namespace {

// A contact form of 60 controls in one group: 30 label and field rows, 30 points apart.
std::shared_ptr<sim::SimElement> buildForm(sim::SimDesktop& desktop) {
    auto& app =
        desktop.addApplication({4242, std::string("Browser"), std::string("com.example.browser")});
    const auto form = app.window()->add(
        sim::ElementSpec{.role = "AXGroup", .title = "Contact details", .settable = false});
    const char* const labels[] = {"First name", "Last name", "Email", "Phone", "Company",
                                  "Job title",  "Street",    "City",  "State", "Postal code"};
    std::shared_ptr<sim::SimElement> focused;
    for (int row = 0; row < 30; ++row) {
        // Rows are 30 points apart: row 0 sits at y 100 and row 29 at y 970, with each label at x
        // 100 and its field at x 230.
        const double y = 100 + 30 * row;
        // Labels repeat every ten rows, so row 12 is "Last name" again; only the identifiers
        // field-0 to field-29 stay unique.
        const std::string text = labels[row % 10];
        form->add(sim::ElementSpec{.role = "AXStaticText",
                                   .value = std::variant<std::string, double>(text),
                                   .frame = Rect{100, y, 120, 20},
                                   .settable = false});
        auto field = form->add(sim::ElementSpec{.description = text,
                                                .placeholder = "Required",
                                                .identifier = "field-" + std::to_string(row),
                                                .frame = Rect{230, y, 240, 22}});
        if (row == 15) {
            focused = field;
        }
    }
    desktop.focus(focused);
    // Runs the work the focus change scheduled, so the desktop is settled before anything is
    // timed.
    desktop.scheduler().runDue();
    return focused;
}

void BM_InspectFocusedField(benchmark::State& state) {
    sim::SimDesktop desktop;
    const Element element = buildForm(desktop);
    const AXFocusedFieldInspector inspector(desktop, desktop);
    // One untimed inspection first; if it returns nothing, the benchmark is marked skipped with an
    // error instead of timing failures.
    if (!inspector.inspect(element)) {
        state.SkipWithError("the focused control was not inspected");
        return;
    }
    for (auto _ : state) {
        auto field = inspector.inspect(element);
        benchmark::DoNotOptimize(field);
    }
}
BENCHMARK(BM_InspectFocusedField)->Unit(benchmark::kMicrosecond);

void BM_EditableFieldsOfForm(benchmark::State& state) {
    sim::SimDesktop desktop;
    buildForm(desktop);
    const AXFocusedFieldInspector inspector(desktop, desktop);
    for (auto _ : state) {
        // 4242 is the process identifier the form's application was added with.
        auto fields = inspector.editableFields(4242, 80);
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_EditableFieldsOfForm)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace penwright
