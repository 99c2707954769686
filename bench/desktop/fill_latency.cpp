// Latency of the two moments a user waits for, on the headless test desktop against the Qt and
// GTK form applications: focus change → published field snapshot, and fill command → value in
// the field. Beside them, typing the same 30-character value at 25 ms per key, with XTest and
// with the `xdotool type` program.
//
//   tests/desktop/session.sh build/release/tests/penwright_desktop_bench [ROUNDS]
//
// With tests/libpenwright_round_trips.so preloaded, it also prints the D-Bus round trips of the
// focus rounds and of the inspection rounds, per round.

#include "FillTargets.hpp"
#include "LatencySummary.hpp"
#include "RoundTrips.hpp"
#include "desktop/FormApp.hpp"
#include "desktop/support/FormControls.hpp"
#include "desktop/support/XTestTyping.hpp"
#include "desktop/support/XdotoolTyping.hpp"
#include "fields/AXFocusWatcher.hpp"
#include "fill/AutofillEngine.hpp"
#include "platform/TaskScope.hpp"
#include "platform/linux/AtspiAccessibility.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11Keyboard.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "platform/linux/X11Workspace.hpp"
#include "platform/sim/SimDesktop.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace penwright;
using namespace penwright::desktop_test;
using namespace penwright::desktop_bench;

namespace {

constexpr const char* value = "jane.doe-smith@mail.example.io"; // 30 characters
constexpr double emailX = 200, emailY = 55, phoneX = 200, phoneY = 95;

class Bench : public BenchDesktop {
public:
    Bench() : watcher(accessibility, workspace, accessibility) {}

    // Runs one toolkit's measurements in a fixed order: focus rounds, inspection rounds, single
    // round trips, fill rounds, then typing runs. It returns false without printing anything if
    // the form window does not appear within 15 s or either control lookup comes back empty. The
    // launched app lives only until this call returns.
    bool run(Toolkit toolkit, int rounds) {
        const auto app = FormApp::launch(toolkit);
        // runUntil gives up after the stated number of seconds and returns false when the
        // condition never became true.
        if (!scheduler.runUntil([&] { return formWindow(accessibility, *app) != nullptr; }, 15)) {
            std::fprintf(stderr, "%s form never appeared\n", toolkitName(toolkit));
            return false;
        }
        // The typing runs rely on this. XTest and xdotool send keys to the window that has the
        // input focus, not to an accessibility element.
        focusWindow(x11->display(), *app);
        const Element email = controlAt(accessibility, *app, emailX, emailY);
        const Element phone = controlAt(accessibility, *app, phoneX, phoneY);
        if (!email || !phone) {
            std::fprintf(stderr, "%s form controls not found\n", toolkitName(toolkit));
            return false;
        }
        // The predicate is never true, so the loop runs the full 0.3 s after the watcher starts,
        // letting startup changes pass before any round is timed.
        watcher.start();
        scheduler.runUntil([] { return false; }, 0.3);

        std::vector<double> focusToSnapshot;
        std::vector<double> fillToValue;
        std::vector<double> typing;
        std::vector<double> xdotoolTyping;
        std::vector<double> inspection;
        // Clears the counters so the focus report covers only the loop below. The inspection
        // report likewise covers only what follows the focus report.
        resetRoundTrips();
        for (int round = 0; round < rounds; ++round) {
            // Alternates targets (round 0 phone, round 1 email, and so on) so every round really
            // moves focus. Focusing the already focused field would bring no change and the round
            // would wait out its 2 s.
            const Element& target = round % 2 == 0 ? phone : email;
            // A round whose snapshot never arrives yields nullopt and is left out. The printed
            // count, such as 38/40, shows the misses.
            if (const auto ms = focusLatency(target)) {
                focusToSnapshot.push_back(*ms);
            }
        }
        reportRoundTrips("focus request and snapshot", rounds);
        // The share of the snapshot that is our reading of the focused field.
        for (int round = 0; round < rounds; ++round) {
            const auto start = SteadyClock::now();
            // Reads the already focused field with no focus change. This isolates the engine's own
            // share of a focus round. Failed readings are not counted.
            if (engine.inspectStructure({})) {
                inspection.push_back(millisecondsSince(start));
            }
        }
        reportRoundTrips("inspection", rounds);
        // The anchor: one round trip to the form (the field's extents), in the same run.
        std::vector<double> roundTrip;
        for (int round = 0; round < rounds; ++round) {
            const auto start = SteadyClock::now();
            // One accessibility call per round. Its median is the unit that report divides the
            // snapshot and inspection medians by.
            if (accessibility.frame(email)) {
                roundTrip.push_back(millisecondsSince(start));
            }
        }
        for (int round = 0; round < rounds; ++round) {
            if (const auto ms = fillLatency(email)) {
                fillToValue.push_back(*ms);
            }
        }
        // Typing is slow, about 30 keys at 25 ms each or more per run, so it gets fewer runs: 40
        // rounds give 6, and anything under 18 gives the floor of 3.
        for (int round = 0; round < std::max(3, rounds / 6); ++round) {
            if (const auto ms = typingLatency(email)) {
                typing.push_back(*ms);
            }
            if (const auto ms = xdotoolTypingLatency(email)) {
                xdotoolTyping.push_back(*ms);
            }
        }
        watcher.stop();
        report(toolkit, focusToSnapshot, inspection, roundTrip, fillToValue, typing, xdotoolTyping,
               rounds);
        return true;
    }

private:
    // From asking the application to move focus to the snapshot of the new field being made.
    std::optional<double> focusLatency(const Element& target) {
        // The token is taken before focus moves so the callback can tell the target's snapshot
        // from snapshots of the field being left.
        const auto token = accessibility.token(target);
        std::optional<double> latency;
        const auto start = SteadyClock::now();
        // Inspects on every change but keeps only the first snapshot whose token matches. The
        // callback captures latency and start by reference, so it must be cleared before this
        // function returns, as happens below.
        watcher.onChange = [&] {
            const auto snapshot = engine.inspectStructure({});
            if (!latency && snapshot && snapshot->elementToken == token) {
                latency = millisecondsSince(start);
            }
        };
        accessibility.focus(target);
        scheduler.runUntil([&] { return latency.has_value(); }, 2);
        watcher.onChange = nullptr;
        // With the callback removed, trailing changes of this round are processed without being
        // timed before the next round starts.
        scheduler.runUntil([] { return false; }, 0.05);
        return latency;
    }

    // Clears the field, focuses it, and waits up to 2 s for the focused element's token to match.
    // On timeout the caller skips the round.
    bool prepareBlank(const Element& field) {
        accessibility.setValue(field, "");
        accessibility.focus(field);
        const auto token = accessibility.token(field);
        return scheduler.runUntil(
            [&] {
                const Element focused = accessibility.focusedElement();
                return focused && accessibility.token(focused) == token;
            },
            2);
    }

    // A missing value attribute or a non-string value gives an empty string. That never equals
    // value, so such a round counts as a miss.
    std::string fieldText(const Element& field) {
        const auto text = accessibility.attribute(field, AXAttribute::value);
        const auto* string = text ? std::get_if<std::string>(&*text) : nullptr;
        return string != nullptr ? *string : std::string();
    }

    // From the fill command to the control holding the value (the write is a synchronous call
    // the application answers once it has taken the text).
    std::optional<double> fillLatency(const Element& email) {
        if (!prepareBlank(email)) {
            return std::nullopt;
        }
        // A fresh one-field profile with a random id each round. The same id goes into FillSources
        // beside the profile.
        const Uuid id = Uuid::random();
        UserProfile personal(id, ProfileKind::personal, "Personal", {{FieldType::email, value}}, {},
                             Instant{0});
        TaskScope scope;
        std::optional<double> latency;
        const auto start = SteadyClock::now();
        scope.spawn<FillOutcome>(
            engine.fillFocusedField(FillSources{{personal}, id, {}, {}}, false, false),
            [&](FillOutcome outcome) {
                // Only FillStatus::filled records a time. Any other outcome leaves latency empty,
                // and the wait below runs its full 2 s.
                if (outcome.status == FillStatus::filled) {
                    latency = millisecondsSince(start);
                }
            });
        scheduler.runUntil([&] { return latency.has_value(); }, 2);
        // Even a filled outcome is discarded when the control does not hold exactly value.
        if (latency && fieldText(email) != value) {
            return std::nullopt;
        }
        return latency;
    }

    // The same value typed key by key, 25 ms apart, until the control holds all of it.
    std::optional<double> typingLatency(const Element& email) {
        if (!prepareBlank(email)) {
            return std::nullopt;
        }
        const std::string text = value;
        const auto start = SteadyClock::now();
        // The callback is the wait between keys. Running the scheduler for it, rather than
        // sleeping, keeps this process's loop serving the desktop meanwhile. The time includes the
        // settle until the field matches, at most 2 s after typing ends.
        typeText(x11->display(), text, [&] { scheduler.runUntil([] { return false; }, 0.025); });
        if (!scheduler.runUntil([&] { return fieldText(email) == text; }, 2)) {
            return std::nullopt;
        }
        return millisecondsSince(start);
    }

    // The same value typed by `xdotool type --delay 25`, until the control holds all of it.
    std::optional<double> xdotoolTypingLatency(const Element& email) {
        if (!prepareBlank(email)) {
            return std::nullopt;
        }
        const std::string text = value;
        const auto start = SteadyClock::now();
        // The round fails if xdotool fails or if the field does not hold the full text within 2 s.
        // Between checks the callback runs the loop in 1 ms slices.
        if (!xdotoolType(text, 25, [&] { scheduler.runUntil([] { return false; }, 0.001); }) ||
            !scheduler.runUntil([&] { return fieldText(email) == text; }, 2)) {
            return std::nullopt;
        }
        return millisecondsSince(start);
    }

    static void report(Toolkit toolkit, const std::vector<double>& focus,
                       const std::vector<double>& inspection, const std::vector<double>& roundTrip,
                       const std::vector<double>& fill, const std::vector<double>& typing,
                       const std::vector<double>& xdotool, int rounds) {
        const Summary f = summarize(focus);
        const Summary i = summarize(inspection);
        const Summary r = summarize(roundTrip);
        const Summary w = summarize(fill);
        const Summary t = summarize(typing);
        const Summary x = summarize(xdotool);
        std::printf("%-4s focus->snapshot  median %6.2f ms  p90 %6.2f ms  (%zu/%d)\n",
                    toolkitName(toolkit), f.median, f.p90, focus.size(), rounds);
        std::printf("%-4s  of which inspection median %6.2f ms  p90 %6.2f ms\n",
                    toolkitName(toolkit), i.median, i.p90);
        // Ratios say how many round trips a snapshot or an inspection costs. A 12 ms snapshot over
        // a 0.4 ms round trip prints 30x. A zero round-trip median prints 0 instead of dividing.
        std::printf("%-4s one round trip   median %6.3f ms  (anchor: snapshot %.0fx, inspection "
                    "%.0fx)\n",
                    toolkitName(toolkit), r.median, r.median > 0 ? f.median / r.median : 0,
                    r.median > 0 ? i.median / r.median : 0);
        std::printf("%-4s fill->value      median %6.2f ms  p90 %6.2f ms  (%zu/%d)\n",
                    toolkitName(toolkit), w.median, w.p90, fill.size(), rounds);
        std::printf("%-4s XTest typing     median %6.2f ms  p90 %6.2f ms  (%zu runs)\n",
                    toolkitName(toolkit), t.median, t.p90, typing.size());
        std::printf("%-4s xdotool typing   median %6.2f ms  p90 %6.2f ms  (%zu runs)\n",
                    toolkitName(toolkit), x.median, x.p90, xdotool.size());
        // The typing-to-fill comparison is printed only when fill has a positive median.
        if (w.median > 0) {
            std::printf("%-4s typing / fill    %6.1fx XTest  %6.1fx xdotool\n",
                        toolkitName(toolkit), t.median / w.median, x.median / w.median);
        }
    }

    AXFocusWatcher watcher;
};

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 stops the bench when it is not run inside the test desktop session.
    if (std::getenv("PENWRIGHT_TEST_DESKTOP") == nullptr) {
        std::fprintf(stderr, "run inside tests/desktop/session.sh\n");
        return 2;
    }
    // Rounds default to 40 with a floor of 3. Both "1" and a non-number, which atoi reads as 0,
    // become 3.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 40;
    Bench bench;
    bool ok = true;
    for (const Toolkit toolkit : {Toolkit::qt, Toolkit::gtk}) {
        // run is called before the && test, so GTK still runs after Qt fails, while ok remembers
        // the failure.
        ok = bench.run(toolkit, rounds) && ok;
    }
    return ok ? 0 : 1;
}
