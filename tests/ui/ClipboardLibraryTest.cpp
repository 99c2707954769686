/*
 * Drives the clipboard library screen through its widgets and checks the results against the
 * fixture's model. It covers searching, masking of sensitive entries, the action bar and context
 * menu, clearing, empty states, the inspector sheet and locking. SetUp files five entries through
 * the parser and the model's capture. view() builds each screen inside one shared host window,
 * which lives until TearDown. Per-entry actions follow the list's current row, so a test chooses
 * an entry before using them. Changes made through the model, its settings or its authenticator
 * are expected to reach open views and sheets without further calls.
 */
#include "clipboard/ClipboardParser.hpp"
#include "store/FixedKeyProvider.hpp"
#include "ui/UiFixture.hpp"
#include "ui/sections/SectionContent.hpp"
#include "ui/sections/clipboard/ClipboardEntryActions.hpp"
#include "ui/sections/clipboard/ClipboardEntryInspector.hpp"
#include "ui/sections/clipboard/ClipboardEntryListModel.hpp"
#include "ui/sections/clipboard/ClipboardLibraryView.hpp"
#include "ui/widgets/PageHeader.hpp"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penwright::ui {
namespace {

using ui_test::named;
using ui_test::shownIn;

// The sensitive text filed as the masked entry; tests search for a fragment of it to show that
// masked rows never give it away.
const std::string secret = "jane@home.test";
// Twelve bullet characters: how the masked entry's row is expected to read in the list.
const QString twelveBullets = QString(12, QChar(0x2022));

// Fixture whose SetUp leaves five captured entries in the model; helpers look entries up by id,
// build shown views and read rows and actions back.
class ClipboardLibraryTest : public ui_test::UiFixture {
protected:
    // A note, a masked e-mail address, an entry with two values and a two-member record, copied
    // in that order (so listed the other way round).
    void SetUp() override {
        // The model every helper uses; later tests expect its starting settings to mask sensitive
        // values and to show weekly retention.
        onboardedModel();
        at_ = model->now();
        note = copy("Meeting notes for Tuesday", "Editor");
        email = copy(secret, "Browser");
        multi = copy("Order ORD-77812\nhttps://shop.example.test", "Browser");
        recordFirst = copy("Springfield", "Browser");
        // Five seconds after the previous copy, well short of the 30-second default gap, so this
        // entry joins recordFirst in a temporary record.
        recordSecond = copy("Acme Corporation", "Browser", 5);
        // These checks pin down what every test assumes: masking caught the address, the two-line
        // text yielded two values, and only the last two copies share a record.
        ASSERT_EQ(model->recentEntries().size(), 5u);
        ASSERT_TRUE(entry(email).isSensitive);
        ASSERT_EQ(entry(multi).values.size(), 2u);
        ASSERT_TRUE(entry(recordFirst).groupID && entry(recordSecond).groupID);
        ASSERT_FALSE(entry(note).groupID || entry(email).groupID || entry(multi).groupID);
    }
    // Views go before their host because each one is a child of it; deleting the host first would
    // leave these unique_ptrs owning widgets Qt has already destroyed.
    void TearDown() override {
        views_.clear();
        host.reset();
        // Flushes pending deleteLater calls, such as closed dialogs and sheets, so those widgets
        // go before the fixture does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Files a copy `seconds` after the previous one (30: too late to join its record).
    Uuid copy(std::string text, std::string application, double seconds = 30) {
        // The time passes on the model's clock too: grouping goes by the time that passed.
        advance(seconds);
        at_ = model->now();
        // The parsed entry and the model's clock share the new time, so record grouping sees
        // exactly `seconds` of gap since the previous copy.
        auto parsed = ClipboardParser::parse(text, std::nullopt, application,
                                             "org.example." + application, at_);
        EXPECT_TRUE(parsed);
        // The id is read before the entry is moved into the model.
        const Uuid id = parsed->id;
        model->capture(std::move(*parsed));
        return id;
    }
    // Searches the model's stored clipboard, which holds pinned and recent entries alike. An
    // unknown id records a test failure and returns a default-constructed entry, so the caller's
    // checks can still run.
    const ClipboardEntry& entry(const Uuid& id) {
        // Static, so the returned reference stays valid after the call returns.
        static const ClipboardEntry none;
        for (const ClipboardEntry& e : model->data().clipboard) {
            if (e.id == id) {
                return e;
            }
        }
        ADD_FAILURE() << "no such entry";
        return none;
    }
    // Unlike entry(), a miss here is not a failure; tests use it to check that an entry was
    // deleted or replaced.
    bool exists(const Uuid& id) {
        const auto& all = model->data().clipboard;
        return std::any_of(all.begin(), all.end(), [&](const auto& e) { return e.id == id; });
    }

    // A screen inside a window of its own, as the main window holds it; shown.
    ClipboardLibraryView& view(ClipboardLibraryMode mode = ClipboardLibraryMode::recent) {
        // Every view shares one host, created on first use, so sheets can be checked against it as
        // their parent window.
        if (!host) {
            host = std::make_unique<QWidget>();
            host->resize(900, 700);
        }
        // Each view is owned here and also parented to the host; TearDown depends on releasing
        // these pointers first.
        views_.push_back(std::make_unique<ClipboardLibraryView>(*signals, mode, host.get()));
        views_.back()->resize(900, 700);
        views_.back()->show();
        // Showing the host makes its child views visible, which the shownIn and isVisible checks
        // need.
        host->show();
        return *views_.back();
    }

    // Display text of each row in list order, as the list's model serves it, so both filtering and
    // masking show in the result.
    static QStringList shownRows(const ClipboardLibraryView& v) {
        QStringList rows;
        const QAbstractItemModel* rowsModel = v.list()->model();
        for (int row = 0; row < rowsModel->rowCount(); ++row) {
            rows << rowsModel->index(row, 0).data().toString();
        }
        return rows;
    }
    // Makes the entry the list's current row, which the actions and the action bar follow. The
    // test fails if the entry is filtered out or belongs to the other mode.
    static void choose(ClipboardLibraryView& v, const Uuid& id) {
        const auto row = v.entries()->rowOf(id);
        ASSERT_TRUE(row) << "the entry is not shown";
        v.list()->setCurrentIndex(v.entries()->index(*row));
    }
    // Texts of the actions reported as visible for the current row, in the order they are
    // reported.
    static QStringList visibleActions(const ClipboardLibraryView& v) {
        QStringList texts;
        for (QAction* action : v.actions()->visible()) {
            texts << action->text();
        }
        return texts;
    }
    // The label named `name` under `root`, when it is shown.
    static QLabel* shownLabel(QWidget* root, const QString& name) {
        // A label that exists but is hidden counts as absent, so messages are checked by what the
        // user actually sees.
        auto* label = named<QLabel>(root, name);
        return label != nullptr && shownIn(label, root) ? label : nullptr;
    }

    // Ids of the five SetUp entries, from oldest to newest.
    Uuid note, email, multi, recordFirst, recordSecond;
    std::unique_ptr<QWidget> host;

private:
    // Time of the latest copy, passed to the parser as the capture time.
    Instant at_;
    std::vector<std::unique_ptr<ClipboardLibraryView>> views_;
};

// How the two-line entry reads as a row: its line break is shown as a space.
const QString multiLine = QStringLiteral("Order ORD-77812 https://shop.example.test");

// One search: the typed query, whether the records-only box is ticked, and the rows expected,
// newest first.
struct FilterCase {
    const char* query;
    bool onlyRecords;
    QStringList rows;
};

TEST_F(ClipboardLibraryTest, FiltersByTextValuesKindsAndRecords) {
    // Newest first, the reverse of SetUp's copy order, with the masked entry shown as its bullets.
    const QStringList all{"Acme Corporation", "Springfield", multiLine, twelveBullets,
                          "Meeting notes for Tuesday"};
    const FilterCase cases[] = {
        {"", false, all},
        {"MEETING", false, {"Meeting notes for Tuesday"}}, // text, any case
        {"shop.example", false, {multiLine}},              // second line of the text
        {"website", false, {multiLine}},                   // a value's kind
        {"company", false, {"Acme Corporation"}},          // a value's kind
        {"  springfield ", false, {"Springfield"}},        // surrounding spaces ignored
        {"email", false, {twelveBullets}},                 // a masked entry's kind
        {"jane", false, {}},                               // never by its hidden text
        {"home.test", false, {}},                          // nor by its hidden value
        {"", true, {"Acme Corporation", "Springfield"}},   // temporary records only
        {"acme", true, {"Acme Corporation"}},              // both filters
        {"meeting", true, {}},                             // found, but not in a record
        {"zzz", false, {}},
    };
    ClipboardLibraryView& v = view();
    auto* search = named<QLineEdit>(&v, "Search local history");
    auto* records = named<QCheckBox>(&v, "Temporary records");
    ASSERT_NE(search, nullptr);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(search->placeholderText(), "Search local history");
    // Each case sets the box and clears the field before typing, so no earlier query carries over.
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.query);
        records->setChecked(c.onlyRecords);
        search->clear();
        // keyClicks sends each character as a key event, so the filter is driven through the
        // field's own editing.
        QTest::keyClicks(search, QString::fromUtf8(c.query));
        EXPECT_EQ(shownRows(v), c.rows) << "records only: " << c.onlyRecords;
        // The list is shown only when at least one row matches.
        EXPECT_EQ(v.showsList(), !c.rows.isEmpty());
        // Entries exist, so an empty result is the search's, not the history's.
        EXPECT_EQ(shownLabel(&v, "No matching items") != nullptr, c.rows.isEmpty());
        EXPECT_EQ(shownLabel(&v, "Clipboard history is empty"), nullptr);
    }

    // Once revealed, or with masking off, the address is found by its text.
    records->setChecked(false);
    search->clear();
    // Reveal acts on the current row, so the address is chosen before the search narrows the list.
    choose(v, email);
    v.actions()->reveal()->trigger();
    QTest::keyClicks(search, "jane");
    // Once revealed, the row reads as the full text and matches on it.
    EXPECT_EQ(shownRows(v), QStringList{QString::fromStdString(secret)});
    v.actions()->reveal()->trigger(); // masked again: the search loses it
    EXPECT_EQ(shownRows(v), QStringList{});
    // The settings change reaches the open view: with masking off the entry matches again,
    // although it was masked at the time.
    model->updateSettings([](AppSettings& s) { s.maskSensitiveValues = false; });
    EXPECT_EQ(shownRows(v), QStringList{QString::fromStdString(secret)});
}

TEST_F(ClipboardLibraryTest, MasksSensitiveEntriesUntilRevealedOrMaskingIsOff) {
    ClipboardLibraryView& v = view();
    // Row text for an id in this view, or a marker when the entry isn't listed, so a missing row
    // fails with a readable value.
    const auto shown = [&v](const Uuid& id) {
        const auto row = v.entries()->rowOf(id);
        return row ? v.entries()->index(*row).data().toString() : QStringLiteral("<not shown>");
    };
    EXPECT_EQ(shown(email), twelveBullets);
    EXPECT_EQ(shown(note), "Meeting notes for Tuesday");

    // Reveal applies to masked entries only.
    choose(v, note);
    // An entry that isn't sensitive offers no Reveal at all.
    EXPECT_FALSE(v.actions()->reveal()->isVisible());
    choose(v, email);
    ASSERT_TRUE(v.actions()->reveal()->isVisible());
    EXPECT_EQ(v.actions()->reveal()->text(), "Reveal value");
    // The action bar mirrors the action as a push button carrying the same text.
    auto* button = named<QPushButton>(&v, "Reveal value");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(shownIn(button, &v)) << "the action is reachable without the context menu";
    button->click();
    EXPECT_EQ(shown(email), QString::fromStdString(secret));
    // The action toggles, and its text, and its button's, change to Mask value while the entry is
    // revealed.
    EXPECT_EQ(v.actions()->reveal()->text(), "Mask value");
    EXPECT_NE(named<QPushButton>(&v, "Mask value"), nullptr);
    // Revealing must not move the current row.
    EXPECT_EQ(v.list()->currentIndex().row(), *v.entries()->rowOf(email)) << "still chosen";
    v.actions()->reveal()->trigger();
    EXPECT_EQ(shown(email), twelveBullets);

    // A revealed entry stays revealed while the history changes around it.
    v.actions()->reveal()->trigger();
    // A new copy adds a row at the top, and the revealed entry must keep showing its full text.
    copy("Another note", "Editor");
    EXPECT_EQ(shown(email), QString::fromStdString(secret));
    // Masked again, so the settings checks below start from the masked state.
    v.actions()->reveal()->trigger();

    // With masking off nothing is masked and there is nothing to reveal.
    model->updateSettings([](AppSettings& s) { s.maskSensitiveValues = false; });
    EXPECT_EQ(shown(email), QString::fromStdString(secret));
    choose(v, email);
    // With nothing masked, Reveal stays hidden even for the sensitive entry.
    EXPECT_FALSE(v.actions()->reveal()->isVisible());
    // Turning masking back on masks the entry again in the open view.
    model->updateSettings([](AppSettings& s) { s.maskSensitiveValues = true; });
    EXPECT_EQ(shown(email), twelveBullets);
}

// Every text of an accessible object, and of its descendants.
void collectAccessibleTexts(QAccessibleInterface* node, QStringList& texts, int depth = 0) {
    if (node == nullptr || depth > 40) {
        return;
    }
    for (const QAccessible::Text kind :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help}) {
        texts << node->text(kind);
    }
    if (QAccessibleTextInterface* text = node->textInterface()) {
        // Covers content exposed only through the text interface, from character 0 up to its
        // count.
        texts << text->text(0, text->characterCount());
    }
    for (int i = 0; i < node->childCount(); ++i) {
        collectAccessibleTexts(node->child(i), texts, depth + 1);
    }
}

TEST_F(ClipboardLibraryTest, AMaskedEntryNeverReachesRolesOrTheAccessibilityTree) {
    ClipboardLibraryView& v = view();
    choose(v, email); // its actions shown under the list too
    const QAbstractItemModel* rows = v.list()->model();
    const int row = *v.entries()->rowOf(email);
    const QModelIndex index = rows->index(row, 0);
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), twelveBullets);
    // Tries every role up to 64 past UserRole, read both as a string and as a joined string list,
    // so no custom role hands out the hidden text.
    for (int role = 0; role <= Qt::UserRole + 64; ++role) {
        const QVariant value = index.data(role);
        const QString text = value.toStringList().join(QLatin1Char(' ')) + value.toString();
        EXPECT_FALSE(text.contains(QStringLiteral("jane"))) << "role " << role;
    }

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(v.list());
    ASSERT_NE(list, nullptr);
    // The list must expose at least one accessible child for each row.
    ASSERT_GE(list->childCount(), rows->rowCount());
    // The masked row is spoken as its bullets and its badges.
    QStringList spokenRows;
    for (int i = 0; i < list->childCount(); ++i) {
        spokenRows << list->child(i)->text(QAccessible::Name);
    }
    EXPECT_TRUE(spokenRows.contains(twelveBullets));
    EXPECT_TRUE(spokenRows.contains(QStringLiteral("Meeting notes for Tuesday")));
    // Located by its spoken name rather than by row number.
    QAccessibleInterface* maskedRow =
        list->child(static_cast<int>(spokenRows.indexOf(twelveBullets)));
    // The description carries the row's badges: its sensitivity and its number of values.
    EXPECT_EQ(maskedRow->text(QAccessible::Description), "Sensitive, 1 values");

    QStringList everything;
    // Starts from the host window, so the search field, the action bar and every other widget are
    // covered, not only the list.
    collectAccessibleTexts(QAccessible::queryAccessibleInterface(host.get()), everything);
    EXPECT_TRUE(everything.contains(QStringLiteral("Meeting notes for Tuesday")))
        << "the walk reaches the rows";
    for (const QString& text : everything) {
        EXPECT_FALSE(text.contains(QStringLiteral("jane"))) << "spoken: a masked value";
    }

    // Revealed, it is spoken as it is shown.
    v.actions()->reveal()->trigger();
    // Revealing changes the accessible text as well as the display text.
    EXPECT_EQ(rows->index(*v.entries()->rowOf(email), 0).data(Qt::AccessibleTextRole).toString(),
              QString::fromStdString(secret));
}

TEST_F(ClipboardLibraryTest, OffersOnlyTheActionsThatApply) {
    ClipboardLibraryView& v = view();
    const QString inspect = QStringLiteral("Inspect and Correct\u2026");
    // Expected actions per entry, in bar order: Reveal only for the masked entry, Split only for
    // the entry with two values, and record removal only for a grouped entry.
    const std::vector<std::pair<Uuid, QStringList>> cases{
        {note, {"Pin", inspect, "Delete"}},
        {email, {"Reveal value", "Pin", inspect, "Delete"}},
        {multi, {"Pin", inspect, "Split Extracted Values", "Delete"}},
        {recordFirst, {"Pin", inspect, "Remove from Temporary Record", "Delete"}},
    };
    for (const auto& [id, expected] : cases) {
        choose(v, id);
        EXPECT_EQ(visibleActions(v), expected);
        for (const QString& name : expected) {
            auto* button = named<QPushButton>(&v, name);
            EXPECT_TRUE(button != nullptr && shownIn(button, &v)) << name.toStdString();
        }
    }
    // An invalid index leaves no current row.
    v.list()->setCurrentIndex({});
    EXPECT_TRUE(visibleActions(v).isEmpty()) << "nothing chosen, nothing to do";

    // The same actions in the row's context menu, which also chooses the row.
    const QRect rect = v.list()->visualRect(v.entries()->index(*v.entries()->rowOf(multi)));
    // A mouse context event at the row's centre, in viewport and in global coordinates, as a right
    // click delivers it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(),
                            v.list()->viewport()->mapToGlobal(rect.center()));
    // Sent to the viewport, where the list receives its mouse events.
    QCoreApplication::sendEvent(v.list()->viewport(), &event);
    ASSERT_NE(v.contextMenu(), nullptr);
    QStringList menu;
    for (QAction* action : v.contextMenu()->actions()) {
        menu << action->text();
    }
    // Same list as the bar shows for the multi row, which the event also made current.
    EXPECT_EQ(menu, (QStringList{"Pin", inspect, "Split Extracted Values", "Delete"}));
    v.contextMenu()->close();
}

TEST_F(ClipboardLibraryTest, EachActionCallsItsOperation) {
    // Two views in different modes over one model; a change made in one must show in the other.
    ClipboardLibraryView& recent = view(ClipboardLibraryMode::recent);
    ClipboardLibraryView& pinned = view(ClipboardLibraryMode::pinned);
    const auto listed = [](const ClipboardLibraryView& v, const Uuid& id) {
        return v.entries()->rowOf(id).has_value();
    };

    // Pin moves the entry to the pinned library; "Unpin" there moves it back.
    choose(recent, note);
    // Clicks the bar's button rather than triggering the action, so the wiring from button to
    // action is tested too.
    named<QPushButton>(&recent, "Pin")->click();
    EXPECT_TRUE(entry(note).isPinned);
    EXPECT_FALSE(listed(recent, note));
    EXPECT_TRUE(listed(pinned, note));
    choose(pinned, note);
    // In the pinned view the same action reads Unpin.
    ASSERT_EQ(pinned.actions()->pin()->text(), "Unpin");
    named<QPushButton>(&pinned, "Unpin")->click();
    EXPECT_FALSE(entry(note).isPinned);
    EXPECT_TRUE(listed(recent, note));
    EXPECT_FALSE(listed(pinned, note));

    // Split: one entry per value, in a record together, where the entry was.
    choose(recent, multi);
    named<QPushButton>(&recent, "Split Extracted Values")->click();
    EXPECT_FALSE(exists(multi));
    // Six recent entries after the split: the two record members, then the two new values at rows
    // 2 and 3, where the split entry was, then the address and the note.
    const auto entries = model->recentEntries();
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[2].originalText, "Order ORD-77812");
    EXPECT_EQ(entries[3].originalText, "https://shop.example.test");
    ASSERT_TRUE(entries[2].groupID);
    EXPECT_EQ(entries[2].groupID, entries[3].groupID);
    // The current row stays at the split entry's position.
    EXPECT_EQ(recent.list()->currentIndex().row(), 2) << "the keyboard carries on from there";

    // Ungroup: a two-member record leaves no member grouped.
    choose(recent, recordFirst);
    // A record can't keep a single member, so removing one of two leaves the other ungrouped as
    // well.
    named<QPushButton>(&recent, "Remove from Temporary Record")->click();
    EXPECT_FALSE(entry(recordFirst).groupID);
    EXPECT_FALSE(entry(recordSecond).groupID);

    // Delete, from the bar and from the context menu.
    choose(recent, email);
    named<QPushButton>(&recent, "Delete")->click();
    EXPECT_FALSE(exists(email));
    EXPECT_FALSE(listed(recent, email));
    // Right-clicking the note makes it current, so the shared remove action then deletes the note.
    const QRect rect =
        recent.list()->visualRect(recent.entries()->index(*recent.entries()->rowOf(note)));
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(),
                            recent.list()->viewport()->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(recent.list()->viewport(), &event);
    ASSERT_NE(recent.contextMenu(), nullptr);
    recent.actions()->remove()->trigger();
    EXPECT_FALSE(exists(note));
    // Six entries minus the deleted address and note leaves four.
    EXPECT_EQ(model->recentEntries().size(), 4u);

    // From the keyboard: the menu key opens the chosen row's menu, Delete deletes it.
    recent.contextMenu()->close();
    // The key events below reach the list only when its window is active and the list has focus.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    recent.list()->setFocus();
    choose(recent, recordSecond);
    // A keyboard context event carries a position inside the list; the menu that opens must hold
    // the actions for the current row.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                          recent.list()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(recent.list(), &key);
    ASSERT_NE(recent.contextMenu(), nullptr);
    EXPECT_TRUE(recent.contextMenu()->actions().contains(recent.actions()->remove()));
    recent.contextMenu()->close();
    // Delete on the focused list deletes the current row, recordSecond.
    QTest::keyClick(recent.list(), Qt::Key_Delete);
    EXPECT_FALSE(exists(recordSecond));
}

TEST_F(ClipboardLibraryTest, ClearRecentAsksFirstAndKeepsThePins) {
    // Pinned before the view exists, so the pin is already in place when the view is built.
    model->setPinned(true, note);
    ClipboardLibraryView& v = view();
    auto* retention = named<QLabel>(&v, "Retention");
    ASSERT_NE(retention, nullptr);
    EXPECT_EQ(retention->text(), "Retention: Weekly");
    // The retention label follows a settings change in an open view.
    model->updateSettings([](AppSettings& s) { s.retention = RetentionPolicy::never; });
    EXPECT_EQ(retention->text(), "Retention: Never delete");
    auto* clear = named<QPushButton>(&v, "Clear Recent");
    ASSERT_NE(clear, nullptr);

    clear->click();
    // The view keeps the question box until it is answered.
    QMessageBox* question = v.clearConfirmation();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Clear all recent clipboard history?");
    EXPECT_EQ(question->informativeText(), "Pinned items will not be removed.");
    named<QPushButton>(question, "Cancel")->click();
    // The dismissed box is deleted later; flushing the posted deletions lets the view report that
    // no confirmation is open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(v.clearConfirmation(), nullptr);
    // All five entries remain, the pinned one and the four recent ones.
    EXPECT_EQ(model->data().clipboard.size(), 5u) << "cancel keeps everything";

    clear->click();
    ASSERT_NE(v.clearConfirmation(), nullptr);
    named<QPushButton>(v.clearConfirmation(), "Clear Recent History")->click();
    // Confirming removes every recent entry, leaving only the pin.
    EXPECT_TRUE(model->recentEntries().empty());
    ASSERT_EQ(model->pinnedEntries().size(), 1u);
    EXPECT_EQ(model->pinnedEntries()[0].id, note);
    EXPECT_NE(shownLabel(&v, "Clipboard history is empty"), nullptr);
    // The Clear button disables once no recent entries remain.
    EXPECT_FALSE(clear->isEnabled()) << "nothing left to clear";
}

TEST_F(ClipboardLibraryTest, EmptyStatesSayWhatEachModeHolds) {
    struct Case {
        ClipboardLibraryMode mode;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {ClipboardLibraryMode::recent, "Clipboard history is empty",
         "Copy text in another app. Penwright will classify and store it locally."},
        {ClipboardLibraryMode::pinned, "Nothing pinned yet",
         "Pin a recent item to keep it indefinitely."},
    };
    // One pinned entry keeps the pinned view non-empty until it is deleted.
    model->setPinned(true, note);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ClipboardLibraryView& v = view(c.mode);
        EXPECT_TRUE(v.showsList());
        EXPECT_EQ(shownLabel(&v, c.title), nullptr);
        // Empties only the mode under test: clearing recent keeps the pin, and deleting the pin
        // empties the pinned view.
        if (c.mode == ClipboardLibraryMode::recent) {
            model->clearRecentClipboard();
        } else {
            model->deleteClipboardEntry(note);
        }
        EXPECT_FALSE(v.showsList());
        EXPECT_NE(shownLabel(&v, c.title), nullptr);
        EXPECT_NE(shownLabel(&v, c.message), nullptr);
        // An empty history is never shown as an empty search.
        EXPECT_EQ(shownLabel(&v, "No matching items"), nullptr);
    }
    // The headers of the two modes.
    EXPECT_NE(named<PageHeader>(&view(ClipboardLibraryMode::recent), "Smart Clipboard"), nullptr);
    EXPECT_NE(named<PageHeader>(&view(ClipboardLibraryMode::pinned), "Pinned Library"), nullptr);
}

TEST_F(ClipboardLibraryTest, InspectorCorrectsAValuesKindAndTheModelKeepsIt) {
    ClipboardLibraryView& v = view();
    choose(v, multi);
    v.list()->setFocus();
    // Return on the current row opens its inspector.
    QTest::keyClick(v.list(), Qt::Key_Return);
    ClipboardEntryInspector* inspector = v.inspector();
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->entryID(), multi);
    EXPECT_EQ(inspector->windowTitle(), "Clipboard item");
    EXPECT_EQ(inspector->windowModality(), Qt::WindowModal);
    // Window-modal and parented to the host, so it opens as a sheet on that window.
    EXPECT_EQ(inspector->parentWidget(), host.get()) << "a sheet on the window";
    EXPECT_NE(named<QLabel>(inspector, "Inspect, correct, split, or ungroup local structure."),
              nullptr);
    EXPECT_EQ(named<QPlainTextEdit>(inspector, "Original")->toPlainText(),
              "Order ORD-77812\nhttps://shop.example.test");
    EXPECT_EQ(named<QLabel>(inspector, "Value 2")->text(), "https://shop.example.test");
    EXPECT_EQ(named<QPushButton>(inspector, "Reveal"), nullptr) << "nothing masked";

    // Kind pickers are named by value number, counted from 1.
    QComboBox* second = named<QComboBox>(inspector, "Type of value 2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->currentText(), "Website");
    // The user picks the kind after "Website" with the keyboard.
    second->setFocus();
    // Down selects the kind after Website, which the test expects to be order number; the change
    // is saved at once, with no confirm step.
    QTest::keyClick(second, Qt::Key_Down);
    const SemanticValue corrected = entry(multi).values[1];
    EXPECT_EQ(corrected.type, FieldType::orderNumber);
    // A kind set by hand is stored with confidence 100.
    EXPECT_EQ(corrected.confidence, 100);
    EXPECT_EQ(entry(multi).values[0].type, FieldType::orderNumber) << "the other value is kept";
    EXPECT_EQ(named<QComboBox>(inspector, "Type of value 2"), second) << "the picker stays put";
    EXPECT_EQ(second->currentText(), "Order number");
    // Saved in the vault, not only in memory.
    auto saved = SecureAppDataStore(vaultPath(), std::make_shared<FixedKeyProvider>(vaultKey),
                                    desktop.scheduler())
                     .load();
    // The store is opened afresh with the same key, so this reads what was written to the vault.
    ASSERT_TRUE(saved);
    const auto& clipboard = saved.value().clipboard;
    const auto stored = std::find_if(clipboard.begin(), clipboard.end(),
                                     [this](const auto& e) { return e.id == multi; });
    ASSERT_NE(stored, clipboard.end());
    EXPECT_EQ(stored->values[1].type, FieldType::orderNumber);

    // Split from the sheet: the entry is gone, replaced by its values.
    named<QPushButton>(inspector, "Split into Individual Items")->click();
    // The sheet stays open with no entry; Done closes it, and the deferred deletion clears the
    // view's pointer.
    EXPECT_FALSE(exists(multi));
    EXPECT_FALSE(inspector->showsEntry());
    named<QPushButton>(inspector, "Done")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(v.inspector(), nullptr);
}

TEST_F(ClipboardLibraryTest, InspectorMasksUntilRevealedAndUngroups) {
    ClipboardLibraryView& v = view();
    v.openInspector(email);
    ClipboardEntryInspector* inspector = v.inspector();
    ASSERT_NE(inspector, nullptr);
    auto* original = named<QPlainTextEdit>(inspector, "Original");
    // The inspector hides all but the domain part behind four bullets, unlike the twelve bullets
    // of the list row.
    const QString masked = QStringLiteral("\u2022\u2022\u2022\u2022@home.test");
    EXPECT_EQ(original->toPlainText(), masked);
    EXPECT_EQ(named<QLabel>(inspector, "Value 1")->text(), masked);
    // The sheet has its own Reveal, which toggles to Mask.
    named<QPushButton>(inspector, "Reveal")->click();
    EXPECT_EQ(original->toPlainText(), QString::fromStdString(secret));
    named<QPushButton>(inspector, "Mask")->click();
    EXPECT_EQ(original->toPlainText(), masked);
    // A single-value entry outside any record offers neither split nor record removal.
    EXPECT_EQ(named<QPushButton>(inspector, "Split into Individual Items")->isVisibleTo(inspector),
              false);
    EXPECT_EQ(named<QPushButton>(inspector, "Remove from Temporary Record")->isVisibleTo(inspector),
              false);

    // Another entry's sheet replaces it; this one's record can be left.
    v.openInspector(recordSecond);
    // The replaced sheet is deleted later; after flushing, exactly one inspector remains under the
    // host.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    inspector = v.inspector();
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->entryID(), recordSecond);
    EXPECT_EQ(host->findChildren<ClipboardEntryInspector*>().size(), 1);
    named<QPushButton>(inspector, "Remove from Temporary Record")->click();
    // Leaving a two-member record ungroups both members.
    EXPECT_FALSE(entry(recordSecond).groupID);
    EXPECT_FALSE(entry(recordFirst).groupID);
    // The button hides once the entry is no longer grouped, while the sheet goes on showing the
    // entry.
    EXPECT_FALSE(
        named<QPushButton>(inspector, "Remove from Temporary Record")->isVisibleTo(inspector));
    EXPECT_TRUE(inspector->showsEntry());
}

TEST_F(ClipboardLibraryTest, InspectorSaysWhenItsEntryIsGone) {
    ClipboardLibraryView& v = view();
    // Deleted elsewhere.
    v.openInspector(note);
    ClipboardEntryInspector* inspector = v.inspector();
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(inspector->showsEntry());
    EXPECT_EQ(shownLabel(inspector, "Item no longer exists"), nullptr);
    // Deleted through the model, not the sheet; the open sheet must notice on its own.
    model->deleteClipboardEntry(note);
    EXPECT_FALSE(inspector->showsEntry());
    EXPECT_NE(shownLabel(inspector, "Item no longer exists"), nullptr);
    // Delete hides because nothing is left to delete; Done stays as the way out.
    EXPECT_FALSE(named<QPushButton>(inspector, "Delete")->isVisibleTo(inspector));
    EXPECT_TRUE(named<QPushButton>(inspector, "Done")->isVisibleTo(inspector));

    // Deleted by its own button.
    v.openInspector(recordFirst);
    // Flushes the deletion of the replaced sheet before the new one is fetched.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    inspector = v.inspector();
    ASSERT_NE(inspector, nullptr);
    named<QPushButton>(inspector, "Delete")->click();
    EXPECT_FALSE(exists(recordFirst));
    // Deleting from the sheet leaves it open, now saying the item is gone.
    EXPECT_NE(shownLabel(inspector, "Item no longer exists"), nullptr);
}

TEST_F(ClipboardLibraryTest, LockingMasksAgainAndClosesTheInspector) {
    // Unlocking asks the owner, answered yes here, and the clock is stepped a little before the
    // authenticator reports unlocked.
    owner.promptAnswer = true;
    model->unlockPrivateArchive();
    advance(0.1);
    ASSERT_TRUE(model->authenticator().isUnlocked());
    ClipboardLibraryView& v = view();
    choose(v, email);
    v.actions()->reveal()->trigger();
    ASSERT_TRUE(v.entries()->isRevealed(email));
    v.openInspector(email);
    ASSERT_NE(v.inspector(), nullptr);

    model->authenticator().lock();
    // Locking closes the sheet by deferred deletion and drops the view's reveal.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(v.inspector(), nullptr);
    EXPECT_FALSE(v.entries()->isRevealed(email));
    EXPECT_EQ(v.entries()->index(*v.entries()->rowOf(email)).data().toString(), twelveBullets);
}

TEST_F(ClipboardLibraryTest, TheSectionsShowTheLibraryInItsMode) {
    // Owns the screens built below, which go with it at the end of the test.
    QWidget parent;
    for (const auto& [section, mode] :
         {std::pair{AppSection::clipboard, ClipboardLibraryMode::recent},
          std::pair{AppSection::pinned, ClipboardLibraryMode::pinned}}) {
        // Builds each section's content; it must be a library view in the matching mode, and only
        // the recent mode carries a retention label.
        auto* screen =
            dynamic_cast<ClipboardLibraryView*>(makeSectionContent(*signals, section, &parent));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->mode(), mode);
        EXPECT_EQ(named<QLabel>(screen, "Retention") != nullptr,
                  mode == ClipboardLibraryMode::recent);
    }
}

} // namespace
} // namespace penwright::ui
