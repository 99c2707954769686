/*
 * Renders the clipboard screenshots from a simulated model seeded with made-up copies.
 * clipboardModel builds on demoModel and runs each DemoCopy through ClipboardParser into the
 * model's history. renderClipboard then shows recent and pinned library views over the same sim,
 * selects a masked entry, and opens the inspector on chosen entries. Last, it empties the history
 * to capture the empty states. Order matters: views are built after seeding, the inspector is
 * closed before the empty shots, and the recent-empty shot is saved before any pinned entry is
 * deleted.
 */
#include "clipboard/ClipboardParser.hpp"
#include "screenshots/DemoData.hpp"
#include "screenshots/ShotFolder.hpp"
#include "ui/sections/clipboard/ClipboardEntryInspector.hpp"
#include "ui/sections/clipboard/ClipboardEntryListModel.hpp"
#include "ui/sections/clipboard/ClipboardLibraryView.hpp"

#include <QListView>

namespace penwright::screenshots {
namespace {

constexpr QSize screenSize{890, 740};

// Made-up copies, oldest first, `gap` seconds apart and from the named application.
struct DemoCopy {
    const char* text;
    const char* application;
    double gap;
    // When set, a short fixed byte sequence is passed to the parser as the rich-text payload
    // alongside the plain text.
    bool richText = false;
};

// Gaps accumulate from the model's current time: the six copies land at now+600, +900, +1200,
// +1500, +1506 and +1806 seconds.
const DemoCopy demoCopies[] = {
    {"Meeting moved to Thursday 10:30, room 4B", "Mail", 600},
    {"jane@home.test", "Browser", 300},
    {"Order ORD-77812\nhttps://shop.example.test/orders/77812", "Browser", 300, true},
    {"Springfield", "Browser", 300},
    {"Acme Corporation", "Browser", 6},
    {"Please find the quarterly figures attached; the summary is on page three and the detailed "
     "tables follow in the appendix.",
     "Mail", 300},
};

// The demo model with the copies above filed in its history.
AppModel& clipboardModel(ui_test::SimModel& sim) {
    // demoModel already holds its own two copies, one pinned, so these are filed after them.
    AppModel& model = demoModel(sim);
    Instant at = model.now();
    for (const DemoCopy& copy : demoCopies) {
        // Only the local timestamp moves; the sim clock is not advanced here.
        at = at.advanced(copy.gap);
        std::optional<std::vector<std::uint8_t>> rich;
        if (copy.richText) {
            rich = std::vector<std::uint8_t>{'{', '\\', 'r', 't', 'f', '1', '}'};
        }
        // The bundle identifier is derived from the application name, e.g. "Mail" becomes
        // "org.example.Mail". Copies the parser returns nothing for are skipped, so the history
        // can hold fewer than six of them.
        if (auto entry =
                ClipboardParser::parse(copy.text, rich, copy.application,
                                       std::string("org.example.") + copy.application, at)) {
            model.capture(std::move(*entry));
        }
    }
    return model;
}

} // namespace

void renderClipboard(ShotFolder& folder) {
    {
        ui_test::SimModel sim;
        AppModel& model = clipboardModel(sim);
        ui::ClipboardLibraryView recent(*sim.signals, ui::ClipboardLibraryMode::recent);
        recent.resize(screenSize);
        recent.show(); // rows are read when the screen is shown
        // Runs after show() so the rows exist before one is selected below.
        settle();
        // The masked address chosen, its actions under the list.
        for (const ClipboardEntry& entry : model.recentEntries()) {
            // Every sensitive entry is selected in turn, so the last one found stays current; an
            // id with no row falls back to row 0.
            if (entry.isSensitive) {
                recent.list()->setCurrentIndex(
                    recent.entries()->index(recent.entries()->rowOf(entry.id).value_or(0)));
            }
        }
        folder.save(QStringLiteral("clipboard-recent"), &recent, screenSize);

        // Built from the same sim signals, so it lists the same pins; it is saved without an
        // explicit show().
        ui::ClipboardLibraryView pinned(*sim.signals, ui::ClipboardLibraryMode::pinned);
        pinned.resize(screenSize);
        folder.save(QStringLiteral("clipboard-pinned"), &pinned, screenSize);

        // The sheet over the entry with two values, then over the masked address.
        const auto entries = model.recentEntries();
        for (const ClipboardEntry& entry : entries) {
            if (entry.hasMultipleValues()) {
                recent.openInspector(entry.id);
                folder.save(QStringLiteral("clipboard-inspector"), recent.inspector());
            }
            // Excluding multi-value entries keeps a sensitive entry with two values in the first
            // shot only.
            if (entry.isSensitive && !entry.hasMultipleValues()) {
                recent.openInspector(entry.id);
                folder.save(QStringLiteral("clipboard-inspector-masked"), recent.inspector());
            }
        }
        // Closed so the empty-state shots below are taken without the sheet over them.
        recent.inspector()->close();

        model.clearRecentClipboard();
        folder.save(QStringLiteral("clipboard-recent-empty"), &recent, screenSize);
        // Deleting every entry the model lists as pinned empties the pinned view, which is then
        // saved again.
        for (const ClipboardEntry& entry : model.pinnedEntries()) {
            model.deleteClipboardEntry(entry.id);
        }
        folder.save(QStringLiteral("clipboard-pinned-empty"), &pinned, screenSize);
    }
}

} // namespace penwright::screenshots
