// Fill against typing, side by side, in Firefox, Chromium and the Qt and GTK forms on the test
// desktop. Single fill: the fill command until the application itself holds the 30-character
// value in the e-mail field, beside typing the same value there at 25 ms a key, with XTest and
// with the `xdotool type` program.
// Form fill (browsers): the form fill of form.html until the page holds every value, beside
// typing them field by field with Tab between fields. Medians, since the machine is shared.
//
//   tests/desktop/session.sh build/ci/tests/penwright_browser_bench [ROUNDS]
//
// ROUNDS (default 30) single fills; a third as many form fills, and as many searches of the
// window for its fields alone (the form fill's first step). PENWRIGHT_TEST_WM=openbox runs it
// under a window manager. With tests/libpenwright_round_trips.so preloaded (LD_PRELOAD), it also
// prints the D-Bus round trips of a form fill and of a search, by method.

#include "FillTargets.hpp"
#include "LatencySummary.hpp"
#include "RoundTrips.hpp"
#include "desktop/support/WebFormFields.hpp"
#include "desktop/support/XTestTyping.hpp"
#include "desktop/support/XdotoolTyping.hpp"
#include "fields/AXFocusedFieldInspector.hpp"
#include "platform/TaskScope.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace penwright;
using namespace penwright::desktop_bench;
using desktop_test::Browser;
using desktop_test::Toolkit;

namespace {

constexpr const char* singleValue = "jane.doe-smith@mail.example.io"; // 30 characters
constexpr int keyPaceMilliseconds = 25;
constexpr double keyPace = keyPaceMilliseconds / 1000.0;
// form.html's text inputs in tab order; those without a value are tabbed over.
constexpr const char* tabOrder[] = {"email",    "phone",  "company",   "city",
                                    "password", "street", "postalCode"};

using Values = std::map<std::string, std::string>;

struct Measured {
    std::vector<double> fill;     // command until the application holds the value
    std::vector<double> fillDone; // command until the engine reports the outcome
    std::vector<double> typing;   // first key until the application holds the value
    std::vector<double> xdotool;  // the same, typed by `xdotool type` (single fills only)
    std::vector<double> readBack; // one read of what the application holds
    int rounds = 0;
};

// The form fill's search of the window for its fields, alone.
struct Walk {
    std::vector<double> times;
    std::size_t fields = 0; // found the last time
};

struct Row {
    std::string target;
    std::optional<Measured> single;
    std::optional<Measured> form;
    std::optional<Walk> walk;
    std::string error;
};

class Runner {
public:
    explicit Runner(BenchDesktop& desktop) : desktop_(desktop) {}

    Measured single(FillTarget& target, int rounds) {
        Measured measured{.rounds = rounds};
        const Uuid id = Uuid::random();
        const FillSources sources{{UserProfile(id, ProfileKind::personal, "Personal",
                                               {{FieldType::email, singleValue}}, {}, Instant{0})},
                                  id,
                                  {},
                                  {}};
        const auto holds = [](const Values& values) {
            const auto found = values.find("email");
            return found != values.end() && found->second == singleValue;
        };
        for (int round = 0; round < rounds; ++round) {
            fillRound(target, measured, holds,
                      [&] { return desktop_.engine.fillFocusedField(sources, false, false); });
            typingRound(target, measured.typing, holds,
                        [&] { desktop_test::typeText(desktop_.display(), singleValue, pace()); });
            typingRound(target, measured.xdotool, holds, [&] {
                desktop_test::xdotoolType(singleValue, keyPaceMilliseconds,
                                          [this] { desktop_.runFor(0.001); });
            });
        }
        measureReadBack(target, measured);
        return measured;
    }

    Measured form(FillTarget& target, int rounds) {
        Measured measured{.rounds = rounds};
        const Uuid id = Uuid::random();
        std::map<FieldType, std::string> profile;
        for (const auto& field : desktop_test::webFormBlankFields) {
            profile[field.type] = field.value;
        }
        const FillSources sources{
            {UserProfile(id, ProfileKind::personal, "Personal", profile, {}, Instant{0})},
            id,
            {},
            {}};
        const auto holds = [](const Values& values) {
            return std::ranges::all_of(desktop_test::webFormBlankFields, [&](const auto& field) {
                const auto found = values.find(field.id);
                return found != values.end() && found->second == field.value;
            });
        };
        resetRoundTrips();
        pauseRoundTrips(true);
        for (int round = 0; round < rounds; ++round) {
            fillRound(target, measured, holds,
                      [&] { return desktop_.engine.fillForm(sources, false); });
            typingRound(target, measured.typing, holds, [&] { typeForm(); });
        }
        reportRoundTrips((std::string(target.name()) + " form fill").c_str(), rounds);
        measureReadBack(target, measured);
        return measured;
    }

    // The form fill's first step on its own: the search of the focused window for its fields.
    Walk walk(FillTarget& target, int rounds) {
        Walk measured;
        resetRoundTrips();
        pauseRoundTrips(true);
        AXFocusedFieldInspector inspector(desktop_.accessibility, desktop_.workspace);
        for (int round = 0; round < rounds; ++round) {
            if (!target.prepare("email")) {
                continue;
            }
            const auto pid = desktop_.workspace.frontmostProcessId();
            if (!pid) {
                continue;
            }
            pauseRoundTrips(false);
            const auto start = SteadyClock::now();
            const auto fields = inspector.editableFields(*pid, 80);
            measured.times.push_back(millisecondsSince(start));
            pauseRoundTrips(true);
            measured.fields = fields.size();
        }
        reportRoundTrips((std::string(target.name()) + " form search").c_str(), rounds);
        return measured;
    }

private:
    std::function<void()> pace() {
        return [this] { desktop_.runFor(keyPace); };
    }

    void typeForm() {
        for (std::size_t at = 0; at < std::size(tabOrder); ++at) {
            for (const auto& field : desktop_test::webFormBlankFields) {
                if (std::string(field.id) == tabOrder[at]) {
                    desktop_test::typeText(desktop_.display(), field.value, pace());
                }
            }
            if (at + 1 < std::size(tabOrder)) {
                desktop_test::pressKey(desktop_.display(), "Tab");
                desktop_.runFor(keyPace);
            }
        }
    }

    // Reads the application until `holds`, keeping the main loop going between reads; the
    // milliseconds since `start` at the read that showed it.
    std::optional<double> whenHeld(FillTarget& target, SteadyClock::time_point start,
                                   const std::function<bool(const Values&)>& holds) {
        while (millisecondsSince(start) < 8000) {
            if (holds(target.read())) {
                return millisecondsSince(start);
            }
            desktop_.runFor(0.001);
        }
        return std::nullopt;
    }

    void fillRound(FillTarget& target, Measured& measured,
                   const std::function<bool(const Values&)>& holds,
                   const std::function<Task<FillOutcome>()>& fill) {
        if (!target.prepare("email")) {
            return;
        }
        TaskScope scope;
        std::optional<FillOutcome> outcome;
        std::optional<double> done;
        const auto start = SteadyClock::now();
        pauseRoundTrips(false);
        scope.spawn<FillOutcome>(fill(), [&](FillOutcome result) {
            done = millisecondsSince(start);
            outcome = result;
            pauseRoundTrips(true);
        });
        const auto held = whenHeld(target, start, holds);
        desktop_.scheduler.runUntil([&] { return outcome.has_value(); }, 15);
        pauseRoundTrips(true);
        const bool filled = outcome && (outcome->status == FillStatus::filled ||
                                        outcome->status == FillStatus::filledForm);
        if (held && filled) {
            measured.fill.push_back(*held);
            measured.fillDone.push_back(*done);
        }
    }

    void typingRound(FillTarget& target, std::vector<double>& typing,
                     const std::function<bool(const Values&)>& holds,
                     const std::function<void()>& type) {
        if (!target.prepare("email")) {
            return;
        }
        const auto start = SteadyClock::now();
        type();
        if (const auto held = whenHeld(target, start, holds)) {
            typing.push_back(*held);
        }
    }

    // The cost of one read, which bounds how finely the rounds above can see the value land.
    void measureReadBack(FillTarget& target, Measured& measured) {
        for (int read = 0; read < 10; ++read) {
            const auto start = SteadyClock::now();
            target.read();
            measured.readBack.push_back(millisecondsSince(start));
        }
    }

    BenchDesktop& desktop_;
};

double ratio(const Summary& typing, const Summary& fill) {
    return fill.median > 0 ? typing.median / fill.median : 0;
}

void printTable(const char* title, const std::vector<Row>& rows, bool formTable) {
    std::printf("\n%s\n", title);
    std::printf("%-9s %9s %9s %9s | %9s %9s %10s | %9s %10s | %9s | %s\n", "target", "fill med",
                "p90", "done med", "type med", "p90", "type/fill", "xdo med", "xdo/fill",
                "read med", "landed fill/type/xdo");
    for (const Row& row : rows) {
        const auto& measured = formTable ? row.form : row.single;
        if (!measured) {
            if (!formTable || !row.error.empty()) {
                std::printf("%-9s %s\n", row.target.c_str(),
                            row.error.empty() ? "not measured" : row.error.c_str());
            }
            continue;
        }
        const Summary fill = summarize(measured->fill);
        const Summary done = summarize(measured->fillDone);
        const Summary typing = summarize(measured->typing);
        const Summary xdotool = summarize(measured->xdotool);
        // Form fills are typed with XTest only.
        char xdotoolColumns[40] = "        -          -";
        if (!measured->xdotool.empty()) {
            std::snprintf(xdotoolColumns, sizeof xdotoolColumns, "%9.1f %9.1fx", xdotool.median,
                          ratio(xdotool, fill));
        }
        std::printf(
            "%-9s %9.1f %9.1f %9.1f | %9.1f %9.1f %9.1fx | %s | %9.1f | %zu/%d %zu/%d %zu/%d\n",
            row.target.c_str(), fill.median, fill.p90, done.median, typing.median, typing.p90,
            ratio(typing, fill), xdotoolColumns, summarize(measured->readBack).median,
            measured->fill.size(), measured->rounds, measured->typing.size(), measured->rounds,
            measured->xdotool.size(), formTable ? 0 : measured->rounds);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("PENWRIGHT_TEST_DESKTOP") == nullptr) {
        std::fprintf(stderr, "run inside tests/desktop/session.sh\n");
        return 2;
    }
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    const int formRounds = std::max(3, rounds / 3);
    BenchDesktop desktop;
    Runner runner(desktop);
    std::vector<Row> rows;
    const auto measure = [&](const std::string& name,
                             const std::function<std::unique_ptr<FillTarget>()>& start,
                             bool withForm) {
        Row row{.target = name};
        try {
            const auto target = start();
            std::fprintf(stderr, "%s: single fills\n", name.c_str());
            row.single = runner.single(*target, rounds);
            if (withForm) {
                std::fprintf(stderr, "%s: form fills\n", name.c_str());
                row.form = runner.form(*target, formRounds);
            }
            std::fprintf(stderr, "%s: form searches\n", name.c_str());
            row.walk = runner.walk(*target, formRounds);
        } catch (const std::exception& error) {
            row.error = error.what();
        }
        rows.push_back(std::move(row));
    };
    for (const Toolkit toolkit : {Toolkit::qt, Toolkit::gtk}) {
        measure(
            desktop_test::toolkitName(toolkit), [&] { return startForm(toolkit, desktop); }, false);
    }
    for (const Browser browser : {Browser::firefox, Browser::chromium}) {
        measure(
            desktop_test::browserName(browser), [&] { return startBrowser(browser, desktop); },
            true);
    }

    const char* manager = std::getenv("PENWRIGHT_TEST_WM");
    std::printf("Fill against typing (ms), window manager: %s\n",
                manager != nullptr && *manager != '\0' ? manager : "none");
    char title[200];
    std::snprintf(title, sizeof title,
                  "Single fill: e-mail field, 30 characters, %d rounds; typing with XTest and "
                  "with xdotool (xdo), 25 ms a key",
                  rounds);
    printTable(title, rows, false);
    std::snprintf(title, sizeof title,
                  "Form fill: form.html's %zu blank fields, %d rounds; typing field by field, "
                  "Tab between",
                  std::size(desktop_test::webFormBlankFields), formRounds);
    printTable(title, rows, true);
    std::printf("\nThe form fill's search of the window for its fields alone (ms)\n");
    for (const Row& row : rows) {
        if (row.walk && !row.walk->times.empty()) {
            const Summary walk = summarize(row.walk->times);
            std::printf("%-9s %9.1f med %9.1f p90, %zu fields\n", row.target.c_str(), walk.median,
                        walk.p90, row.walk->fields);
        }
    }
    std::printf("\nfill: command until the application holds the value (read from the page or "
                "form itself); done: until the engine reported; read: one such read\n");
    const bool ok = std::ranges::all_of(rows, [](const Row& row) { return row.error.empty(); });
    return ok ? 0 : 1;
}
