// How the clipboard library keeps up with a full history (5,000 entries): one keystroke in its
// search field (the query set, the rows filtered, the list laid out and painted), one page of
// scrolling, and the rows brought up to date after changes of the model: one that touches no
// entry, a new copy at the top, a pin and an unpin, and the masking setting (which changes
// half the rows), beside the rows' texts made alone (a list without a view). A change is timed in
// the screen only, from the model's notification to the list painted; what the model does before
// and after (filing, saving) is not counted. Each figure is the median over many rounds, set beside
// two anchors: one frame at 60 Hz (the target: a keystroke that fits in a frame shows no pause)
// and, measured in the same run, copying the 5,000 entries out of the model (plain work over the
// whole history, so the ratio carries across machines and build types; the screen copied them on
// every change until it learned to read them in place). Runs on Qt's offscreen platform; a program,
// not a test.

#include "../desktop/LatencySummary.hpp"
#include "store/SecureAppDataStore.hpp"
#include "ui/SimModel.hpp"
#include "ui/sections/clipboard/ClipboardEntryListModel.hpp"
#include "ui/sections/clipboard/ClipboardLibraryView.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace penwright {
namespace {

using desktop_bench::millisecondsSince;
using desktop_bench::SteadyClock;
using desktop_bench::summarize;

constexpr std::size_t historySize = 5'000;
constexpr double frameMilliseconds = 1000.0 / 60.0;

// Made-up copies of a few shapes: notes, order lines with two values, addresses (sensitive),
// quick successive copies forming records.
ClipboardEntry copyNumber(std::size_t i, Instant at) {
    ClipboardEntry entry;
    entry.id = Uuid::random();
    entry.createdAt = at;
    entry.sourceApplicationName = i % 3 == 0 ? "Mail" : "Browser";
    entry.sourceBundleIdentifier = i % 3 == 0 ? "org.example.mail" : "org.example.browser";
    const std::string serial = std::to_string(i);
    switch (i % 4) {
    case 0:
        entry.originalText = "Meeting notes " + serial + ": agenda, minutes and follow-ups";
        entry.values = {{Uuid::random(), FieldType::unknown, entry.originalText, 0}};
        break;
    case 1:
        entry.originalText =
            "Order A12-" + serial + " shipped\nhttps://shop.example.test/" + serial;
        entry.values = {
            {Uuid::random(), FieldType::orderNumber, "A12-" + serial, 100},
            {Uuid::random(), FieldType::website, "https://shop.example.test/" + serial, 100}};
        break;
    case 2:
        entry.originalText = "person" + serial + "@mail.example.test";
        entry.values = {{Uuid::random(), FieldType::email, entry.originalText, 100}};
        entry.isSensitive = true;
        break;
    default:
        entry.originalText = serial + " Maple Street, Leeds";
        entry.values = {{Uuid::random(), FieldType::address, entry.originalText, 100}};
        entry.isSensitive = true;
        entry.groupID = Uuid::random();
        break;
    }
    return entry;
}

// Writes a vault holding a full history, for the model to load.
bool writeFullHistory(ui_test::SimModel& sim) {
    AppData data;
    data.onboardingCompleted = true;
    data.settings.retention = RetentionPolicy::never;
    data.settings.historyLimit = static_cast<std::int64_t>(historySize);
    const Instant newest = sim.desktop.scheduler().now();
    for (std::size_t i = 0; i < historySize; ++i) {
        data.clipboard.push_back(copyNumber(i, newest.advanced(-60.0 * static_cast<double>(i))));
    }
    SecureAppDataStore store(sim.vaultPath(), sim.keyProvider, sim.desktop.scheduler());
    return static_cast<bool>(store.save(data));
}

void settle() {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

void printRow(const char* what, const std::vector<double>& samples, double anchor) {
    const auto summary = summarize(samples);
    std::printf("%-34s %8.2f %8.2f | %6.2f frames | %7.1fx anchor | %zu samples\n", what,
                summary.median, summary.p90, summary.median / frameMilliseconds,
                anchor > 0 ? summary.median / anchor : 0.0, samples.size());
}

} // namespace
} // namespace penwright

int main(int argc, char** argv) {
    using namespace penwright;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;

    ui_test::SimModel sim;
    if (!writeFullHistory(sim)) {
        std::fprintf(stderr, "could not write the vault\n");
        return 2;
    }
    AppModel& model = sim.makeModel();
    // Connected before the screen and after it, these two time the screen's share of a change.
    SteadyClock::time_point notified;
    double handling = 0;
    bool heard = false;
    QObject::connect(sim.signals.get(), &ui::ModelSignals::changed,
                     [&notified] { notified = SteadyClock::now(); });
    ui::ClipboardLibraryView view(*sim.signals, ui::ClipboardLibraryMode::recent);
    QObject::connect(sim.signals.get(), &ui::ModelSignals::changed, [&] {
        handling += millisecondsSince(notified);
        heard = true;
    });
    view.resize(890, 740);
    view.show();
    settle();
    auto* search = view.findChild<QLineEdit*>();
    QListView* list = view.list();
    if (search == nullptr || list->model()->rowCount() != static_cast<int>(historySize)) {
        std::fprintf(stderr, "the view does not show the %zu entries\n", historySize);
        return 2;
    }

    // The anchor: the entries copied out of the model.
    std::vector<double> copies;
    for (int round = 0; round < rounds; ++round) {
        const auto start = SteadyClock::now();
        const auto entries = model.recentEntries();
        copies.push_back(millisecondsSince(start));
        if (entries.size() != historySize) {
            return 2;
        }
    }
    const double anchor = summarize(copies).median;

    // What the rows' texts cost alone: the 5,000 rows made by a list without a view.
    std::vector<double> making;
    for (int round = 0; round < rounds; ++round) {
        const auto start = SteadyClock::now();
        ui::ClipboardEntryListModel rows;
        rows.update(model.data().clipboard, false, true);
        making.push_back(millisecondsSince(start));
        if (rows.rowCount() != static_cast<int>(historySize)) {
            return 2;
        }
    }

    // One keystroke: the character typed, the rows filtered, the list laid out and painted.
    const auto keystroke = [&](const std::function<void()>& type, std::vector<double>& into) {
        const auto start = SteadyClock::now();
        type();
        settle();
        view.repaint();
        into.push_back(millisecondsSince(start));
    };
    std::vector<double> narrowing;
    std::vector<double> widening;
    std::vector<double> restoring;
    for (int round = 0; round < rounds; ++round) {
        for (const char c : std::string("order a12")) {
            keystroke([&] { search->insert(QString(QLatin1Char(c))); }, narrowing);
        }
        for (int i = 0; i < 8; ++i) {
            keystroke([&] { search->backspace(); }, widening);
        }
        // The last character goes: all 5,000 rows come back.
        keystroke([&] { search->backspace(); }, restoring);
    }

    // Scrolling: a page at a time down the list.
    std::vector<double> scrolling;
    QScrollBar* bar = list->verticalScrollBar();
    for (int step = 0; step < rounds * 5; ++step) {
        const auto start = SteadyClock::now();
        bar->setValue(bar->value() + bar->pageStep());
        list->viewport()->repaint();
        scrolling.push_back(millisecondsSince(start));
    }

    // Changes of the model, each timed from the notification to the list painted.
    const auto screenShare = [&](const std::function<void()>& change, std::vector<double>& into) {
        handling = 0;
        heard = false;
        change();
        const auto start = SteadyClock::now();
        settle();
        view.repaint();
        if (heard) {
            into.push_back(handling + millisecondsSince(start));
        }
    };
    std::vector<double> untouched;
    std::vector<double> captures;
    std::vector<double> pins;
    std::vector<double> unpins;
    std::vector<double> masking;
    for (int round = 0; round < rounds; ++round) {
        // A change elsewhere in the model (a profile, a learned field): no entry differs.
        screenShare([&] { Q_EMIT sim.signals->changed(ModelChange::data); }, untouched);
        // A new copy, too late to join the newest one's record; the oldest goes (the limit).
        sim.advance(30);
        ClipboardEntry copied = copyNumber(historySize + static_cast<std::size_t>(round),
                                           sim.desktop.scheduler().now());
        copied.groupID.reset();
        screenShare([&] { model.capture(std::move(copied)); }, captures);
        // A pin of a row near the top, then its unpin: out of the list and back.
        const Uuid pinned = view.entries()->entry(40).id;
        screenShare([&] { model.setPinned(true, pinned); }, pins);
        screenShare([&] { model.setPinned(false, pinned); }, unpins);
        // Masking turned off and on: every row's text changes.
        screenShare(
            [&] {
                model.updateSettings([](AppSettings& settings) {
                    settings.maskSensitiveValues = !settings.maskSensitiveValues;
                });
            },
            masking);
    }
    if (list->model()->rowCount() != static_cast<int>(historySize)) {
        std::fprintf(stderr, "the view no longer shows the %zu entries\n", historySize);
        return 2;
    }

    std::printf("clipboard library over %zu entries; anchor: copying them out of the model, "
                "median %.2f ms; a 60 Hz frame is %.1f ms\n\n",
                historySize, anchor, frameMilliseconds);
    std::printf("%-34s %8s %8s | %13s | %14s |\n", "", "med ms", "p90 ms", "of a frame",
                "vs anchor");
    printRow("keystroke, narrowing the rows", narrowing, anchor);
    printRow("keystroke, widening the rows", widening, anchor);
    printRow("keystroke, all 5,000 rows back", restoring, anchor);
    printRow("scroll one page", scrolling, anchor);
    printRow("5,000 rows made, no view", making, anchor);
    printRow("model change, no entry touched", untouched, anchor);
    printRow("new copy at the top", captures, anchor);
    printRow("pin of one entry", pins, anchor);
    printRow("unpin of that entry", unpins, anchor);
    printRow("masking toggled (half the rows)", masking, anchor);
    return 0;
}
