// The clipboard library's rows follow changes of the model step by step (rows inserted, removed
// or changed rather than reset); whatever the steps, the rows must be those a list built afresh
// shows, and the chosen row and the scroll place must stay where a reset leaves them.

#include "clipboard/ClipboardParser.hpp"
#include "ui/UiFixture.hpp"
#include "ui/sections/clipboard/ClipboardEntryActions.hpp"
#include "ui/sections/clipboard/ClipboardEntryListModel.hpp"
#include "ui/sections/clipboard/ClipboardLibraryView.hpp"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penwright::ui {
namespace {

using ui_test::named;

// The model tester's complaints are counted, not printed: they may quote a row's text.
int modelTestComplaints = 0;
// The handler that was in place before SetUp; all other messages are passed on to it, and TearDown
// puts it back.
QtMessageHandler previousHandler = nullptr;
// Returns early for the qt.modeltest category, so a complaint's text never reaches the log. Debug
// and info messages are not counted; anything of warning level or above counts once.
void countModelTestComplaints(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    if (context.category != nullptr && std::strcmp(context.category, "qt.modeltest") == 0) {
        modelTestComplaints += type == QtDebugMsg || type == QtInfoMsg ? 0 : 1;
        return;
    }
    previousHandler(type, context, message);
}

// Every role a row answers, for each row.
using Rows = std::vector<std::vector<QVariant>>;

// Reads twelve roles in a fixed order, so a value's place in the vector is the role number that
// firstDifference reports.
std::vector<QVariant> rowAt(const QAbstractItemModel& model, int row) {
    using Model = ClipboardEntryListModel;
    static constexpr int roles[] = {
        Qt::DisplayRole,    Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole,
        Model::entryIdRole, Model::richTextRole,    Model::truncatedRole,
        Model::recordRole,  Model::sensitiveRole,   Model::valueCountRole,
        Model::maskedRole,  Model::sourceRole,      Model::symbolRole,
    };
    std::vector<QVariant> values;
    for (const int role : roles) {
        values.push_back(model.index(row, 0).data(role));
    }
    return values;
}

// One rowAt per row, from 0 to rowCount() - 1; an empty model gives an empty list.
Rows rowsOf(const QAbstractItemModel& model) {
    Rows rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows.push_back(rowAt(model, row));
    }
    return rows;
}

// The rows as a view that keeps them would hold them: read once, then changed only as the
// model's signals say. A missing or misplaced signal leaves it behind the model.
class SignalledRows {
public:
    // Starts from a full read and then applies each signal as it comes. context_ is the receiver
    // of every connection, so destroying this object disconnects the lambdas.
    explicit SignalledRows(const QAbstractItemModel& model) : rows_(rowsOf(model)) {
        const auto at = [](int row) { return static_cast<std::ptrdiff_t>(row); };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
                         [this, &model, at](const QModelIndex&, int first, int last) {
                             // Rows are read in ascending order after the insert, when the model
                             // already holds them, so each lands at its final index.
                             for (int row = first; row <= last; ++row) {
                                 rows_.insert(rows_.begin() + at(row), rowAt(model, row));
                             }
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
                         [this, at](const QModelIndex&, int first, int last) {
                             // The removed range first..last is inclusive, hence last + 1 as the
                             // end of the erase.
                             rows_.erase(rows_.begin() + at(first), rows_.begin() + at(last + 1));
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
                         [this, &model](const QModelIndex& from, const QModelIndex& to) {
                             for (int row = from.row(); row <= to.row(); ++row) {
                                 // at() throws on a row the mirror does not have, so a change
                                 // signal for a row that was never inserted does not go unnoticed.
                                 rows_.at(static_cast<std::size_t>(row)) = rowAt(model, row);
                             }
                         });
        // Resets, layout changes and moves are not followed in detail: the mirror is read again in
        // full.
        const auto reread = [this, &model] { rows_ = rowsOf(model); };
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, reread);
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context_, reread);
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context_, reread);
    }
    const Rows& rows() const { return rows_; }

private:
    QObject context_;
    Rows rows_;
};

// Where two lists of rows first differ, said without any of their texts; empty when equal.
std::string firstDifference(const Rows& shown, const Rows& expected) {
    // A size mismatch is reported first; otherwise the first differing role by number, e.g. "row
    // 2, role #4" for the rich text of the third row.
    if (shown.size() != expected.size()) {
        return std::to_string(shown.size()) + " rows instead of " + std::to_string(expected.size());
    }
    for (std::size_t row = 0; row < shown.size(); ++row) {
        for (std::size_t role = 0; role < shown[row].size(); ++role) {
            if (shown[row][role] != expected[row][role]) {
                return "row " + std::to_string(row) + ", role #" + std::to_string(role);
            }
        }
    }
    // Equal lists give the empty string, which the tests compare against "".
    return {};
}

// A search text and the records-only box, applied alike to both libraries.
struct Filter {
    const char* name;
    const char* query;
    bool onlyRecords;
};

class ClipboardLibraryRowsTest : public ui_test::UiFixture {
protected:
    // The counting handler goes in before any model tester exists, and the count starts from zero;
    // every test begins with an onboarded model.
    void SetUp() override {
        previousHandler = qInstallMessageHandler(countModelTestComplaints);
        modelTestComplaints = 0;
        onboardedModel();
    }
    // Views go first, then their host, and posted deleteLater deletions are flushed so no widget
    // outlives the test. The old handler is restored only after that, so complaints raised during
    // teardown still go to the counter.
    void TearDown() override {
        views_.clear();
        host_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qInstallMessageHandler(previousHandler);
    }

    // Files a copy `seconds` after the previous one (under 20 from the same application: it
    // joins that one's record).
    Uuid copy(const std::string& text, const std::string& application, double seconds = 30) {
        // The clock moves before parsing, so the copy is stamped `seconds` after the previous one
        // by model->now().
        advance(seconds);
        auto parsed = ClipboardParser::parse(text, std::nullopt, application,
                                             "org.example." + application, model->now());
        EXPECT_TRUE(parsed);
        const Uuid id = parsed->id;
        model->capture(std::move(*parsed));
        return id;
    }

    // An empty history filled with `count` copies of five shapes (a note, a masked address,
    // two values, a two-member record), the first ten two days older than the rest; two pinned.
    void seed(int count = 30) {
        // Clears recent history, then deletes each pinned entry, so seeding starts from an empty
        // history whatever earlier steps left.
        model->clearRecentClipboard();
        for (const ClipboardEntry& entry : model->pinnedEntries()) {
            model->deleteClipboardEntry(entry.id);
        }
        // Weekly retention keeps all seeded copies (the oldest are only two days older), a limit
        // of 200 is above any count used here, and masking is on so the address copies are masked.
        model->updateSettings([](AppSettings& s) {
            s.retention = RetentionPolicy::weekly;
            s.historyLimit = 200;
            s.maskSensitiveValues = true;
        });
        for (int i = 0; i < count; ++i) {
            // A two-day gap before the eleventh copy, so the first ten are the ones that daily
            // retention later trims.
            if (i == 10) {
                advance(2 * 86'400.0);
            }
            const std::string n = std::to_string(serial_++);
            // i % 5 picks the shape. The Agenda copy comes from Mail 5 s after the Meeting copy,
            // so each such pair forms a two-member record.
            switch (i % 5) {
            case 0:
                copy("Garden note " + n + ": water the tomatoes", "Editor");
                break;
            case 1:
                copy("person" + n + "@home.test", "Browser");
                break;
            case 2:
                copy("Order ORD-7" + n + "\nhttps://shop.example.test/" + n, "Browser");
                break;
            case 3:
                copy("Meeting room " + n + " booked", "Mail");
                break;
            default:
                copy("Agenda item " + n, "Mail", 5);
                break;
            }
        }
        // The second index is read after the first pin has already left recent history, so it
        // names what was position 13. Thirty copies with two pinned leave the 28 recent entries
        // the main test asserts.
        model->setPinned(true, recent(3).id);
        model->setPinned(true, recent(12).id);
    }
    // Copies are returned, so a later change does not alter an entry a step already holds; at()
    // throws past the end.
    ClipboardEntry recent(std::size_t at) const { return model->recentEntries().at(at); }
    ClipboardEntry pinned(std::size_t at) const { return model->pinnedEntries().at(at); }
    // Shares its counter with seed, so every text copied is new.
    std::string serial() { return std::to_string(serial_++); }

    // All views share one host widget, made on the first call; each view stays alive in views_
    // until closeViews or TearDown. They are shown so the lists lay out and can scroll.
    ClipboardLibraryView& view(ClipboardLibraryMode mode, int height = 700) {
        if (!host_) {
            host_ = std::make_unique<QWidget>();
            host_->resize(900, 700);
        }
        views_.push_back(std::make_unique<ClipboardLibraryView>(*signals, mode, host_.get()));
        views_.back()->resize(900, height);
        views_.back()->show();
        host_->show();
        return *views_.back();
    }
    void closeViews() { views_.clear(); }

    // The rows a list made now from the model shows, with the view's search, records filter
    // and revealed entries.
    Rows freshRows(ClipboardLibraryView& v) const {
        // The reference for every step: a list model built from nothing with the view's mode, the
        // masking setting, the entries the view has revealed, its search text and its records
        // filter.
        ClipboardEntryListModel fresh;
        fresh.update(model->data().clipboard, v.mode() == ClipboardLibraryMode::pinned,
                     model->data().settings.maskSensitiveValues);
        for (const ClipboardEntry& entry : model->data().clipboard) {
            if (v.entries()->isRevealed(entry.id)) {
                fresh.setRevealed(entry.id, true);
            }
        }
        fresh.setQuery(named<QLineEdit>(&v, "Search local history")->text());
        fresh.setShowOnlyRecords(named<QCheckBox>(&v, "Temporary records")->isChecked());
        return rowsOf(fresh);
    }

private:
    int serial_ = 0;
    std::unique_ptr<QWidget> host_;
    std::vector<std::unique_ptr<ClipboardLibraryView>> views_;
};

struct Change {
    const char* name;
    std::function<void()> apply;
    // Expected without a reset of either library.
    bool stepwise;
};

// For each filter, both libraries are checked after every change of a chain: the rows the view
// shows and the rows a signal-driven mirror holds must both equal a fresh list. Changes marked
// stepwise must not reset either model; clearing the history, and the first copy after it, may.
TEST_F(ClipboardLibraryRowsTest, RowsAfterEachChangeAreThoseOfAFreshList) {
    const Change changes[] = {
        {"a copy at the top", [&] { copy("Garden note " + serial(), "Editor"); }, true},
        {"a copy joining the newest's record",
         [&] { copy("Agenda item " + serial(), "Editor", 5); }, true},
        {"a recent text copied again", [&] { copy(recent(6).originalText, "Editor"); }, true},
        {"a pinned text copied again", [&] { copy(pinned(1).originalText, "Editor"); }, true},
        {"a pin", [&] { model->setPinned(true, recent(7).id); }, true},
        {"an unpin", [&] { model->setPinned(false, pinned(0).id); }, true},
        {"a value's kind corrected",
         [&] {
             const ClipboardEntry entry = recent(2);
             model->correctClipboardValue(entry.id, entry.values.at(0).id, FieldType::email);
         },
         true},
        {"an entry split into its values",
         [&] {
             for (const ClipboardEntry& entry : model->recentEntries()) {
                 if (entry.values.size() >= 2) {
                     model->splitClipboardEntry(entry.id);
                     return;
                 }
             }
             ADD_FAILURE() << "no entry with two values";
         },
         true},
        {"an entry taken out of its record",
         [&] {
             for (const ClipboardEntry& entry : model->recentEntries()) {
                 if (entry.groupID) {
                     model->ungroupClipboardEntry(entry.id);
                     return;
                 }
             }
             ADD_FAILURE() << "no record";
         },
         true},
        {"a delete", [&] { model->deleteClipboardEntry(recent(4).id); }, true},
        {"a setting that touches no entry",
         [&] { model->updateSettings([](AppSettings& s) { s.captureRichText = false; }); }, true},
        {"the retention trimming the oldest",
         [&] {
             model->updateSettings([](AppSettings& s) { s.retention = RetentionPolicy::daily; });
         },
         true},
        {"the history limit trimming the tail",
         [&] { model->updateSettings([](AppSettings& s) { s.historyLimit = 25; }); }, true},
        {"masking off",
         [&] { model->updateSettings([](AppSettings& s) { s.maskSensitiveValues = false; }); },
         true},
        {"a copy with masking off", [&] { copy("person" + serial() + "@home.test", "Editor"); },
         true},
        {"masking on",
         [&] { model->updateSettings([](AppSettings& s) { s.maskSensitiveValues = true; }); },
         true},
        {"recent history cleared", [&] { model->clearRecentClipboard(); }, false},
        {"a copy into an empty history", [&] { copy("Garden note " + serial(), "Editor"); }, false},
    };
    const Filter filters[] = {
        {"no filter", "", false},
        {"a text", "garden", false},
        {"a kind of value", "website", false},
        {"the kind of a masked value", "email", false},
        {"records only", "", true},
        {"a text in records", "agenda", true},
    };
    for (const Filter& filter : filters) {
        SCOPED_TRACE(filter.name);
        // Each filter starts from a new seeding: 30 copies, two of them pinned, leave 28 recent.
        seed();
        ASSERT_EQ(model->recentEntries().size(), 28u);
        ClipboardLibraryView& recentView = view(ClipboardLibraryMode::recent);
        ClipboardLibraryView& pinnedView = view(ClipboardLibraryMode::pinned);
        std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
        std::vector<std::unique_ptr<QSignalSpy>> resets;
        std::vector<std::unique_ptr<SignalledRows>> signalled;
        // The search and the records box are set before the tester and the mirror attach, so both
        // start from the filtered rows.
        for (ClipboardLibraryView* v : {&recentView, &pinnedView}) {
            named<QLineEdit>(v, "Search local history")->setText(QString::fromUtf8(filter.query));
            named<QCheckBox>(v, "Temporary records")->setChecked(filter.onlyRecords);
            // Warning mode makes the tester log its complaints instead of stopping; the message
            // handler counts them.
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                v->entries(), QAbstractItemModelTester::FailureReportingMode::Warning));
            resets.push_back(
                std::make_unique<QSignalSpy>(v->entries(), &QAbstractItemModel::modelReset));
            signalled.push_back(std::make_unique<SignalledRows>(*v->entries()));
        }
        // A revealed address stays revealed while it is listed.
        const auto entries = model->recentEntries();
        const auto sensitive = std::find_if(entries.begin(), entries.end(),
                                            [](const auto& entry) { return entry.isSensitive; });
        ASSERT_NE(sensitive, entries.end());
        // Revealed only in the recent library; freshRows takes over each view's own revealed
        // entries.
        recentView.entries()->setRevealed(sensitive->id, true);

        for (const Change& change : changes) {
            SCOPED_TRACE(change.name);
            // Cleared before each change, so the reset counts belong to that change alone.
            for (auto& spy : resets) {
                spy->clear();
            }
            change.apply();
            for (std::size_t at = 0; at < 2; ++at) {
                ClipboardLibraryView& v = at == 0 ? recentView : pinnedView;
                SCOPED_TRACE(v.mode() == ClipboardLibraryMode::recent ? "recent" : "pinned");
                const Rows fresh = freshRows(v);
                // The first check reads the rows from the view's list; the second checks the
                // mirror, which falls behind the model if a signal is missing or misplaced.
                EXPECT_EQ(firstDifference(rowsOf(*v.list()->model()), fresh), "");
                EXPECT_EQ(firstDifference(signalled[at]->rows(), fresh), "") << "as signalled";
            }
            if (change.stepwise) {
                EXPECT_EQ(resets[0]->count() + resets[1]->count(), 0) << "reset instead";
            }
            EXPECT_EQ(modelTestComplaints, 0);
        }
        // Testers and mirrors are dropped before the views close, since they watch models the
        // views own.
        testers.clear();
        signalled.clear();
        closeViews();
    }
}

TEST_F(ClipboardLibraryRowsTest, ANewCopyKeepsTheChosenRowAndTheScrollPlace) {
    // Sixty copies in a view 420 high, so the list has to scroll.
    seed(60);
    ClipboardLibraryView& v = view(ClipboardLibraryMode::recent, 420);
    QListView* list = v.list();
    QScrollBar* bar = list->verticalScrollBar();
    // The list lays its rows out from the event loop, as it does after each change.
    const auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    settle();
    ASSERT_GT(bar->maximum(), 0) << "the list must scroll for this test";
    // Scrolled into the middle, the row at the middle of the view chosen.
    bar->setValue(bar->maximum() / 2);
    settle();
    const QModelIndex middle = list->indexAt(list->viewport()->rect().center());
    ASSERT_TRUE(middle.isValid());
    list->setCurrentIndex(middle);
    // The chosen entry is remembered by id, since its row moves with each copy.
    const Uuid chosen = v.entries()->entry(middle.row()).id;
    const int place = bar->value();
    const auto chosenRow = [&] { return v.entries()->rowOf(chosen); };

    copy("Garden note " + serial(), "Editor");
    settle();
    ASSERT_TRUE(chosenRow());
    // A new copy is listed at the top, so the chosen entry moves down by exactly one row.
    EXPECT_EQ(*chosenRow(), middle.row() + 1) << "one row above it now";
    EXPECT_EQ(list->currentIndex().row(), *chosenRow()) << "still chosen";
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(*chosenRow()));
    // While the chosen row stays visible, the scroll position must not change.
    EXPECT_EQ(bar->value(), place) << "a visible chosen row keeps the view where it was";
    EXPECT_EQ(v.actions()->entryID(), std::optional<Uuid>(chosen));

    // Chosen at the foot of the view, the copy would push it out: the view follows it, as it
    // did when every change reset the rows.
    const QModelIndex foot =
        list->indexAt(QPoint(list->viewport()->width() / 2, list->viewport()->height() - 2));
    ASSERT_TRUE(foot.isValid());
    list->setCurrentIndex(foot);
    const Uuid last = v.entries()->entry(foot.row()).id;
    copy("Garden note " + serial(), "Editor");
    settle();
    const QModelIndex now = list->currentIndex();
    // The current index must still point at the same entry, not at the same row number.
    ASSERT_EQ(v.entries()->entry(now.row()).id, last);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(now)))
        << "the chosen row is in view";

    // The chosen entry deleted: the row that takes its place is chosen.
    const int at = now.row();
    // Deleting the chosen entry keeps the row number, and the entry that slides into that row
    // becomes chosen.
    model->deleteClipboardEntry(last);
    settle();
    EXPECT_EQ(list->currentIndex().row(), at);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(at));
    // The actions panel follows the newly chosen entry.
    EXPECT_EQ(v.actions()->entryID(), std::optional<Uuid>(v.entries()->entry(at).id));
}

} // namespace
} // namespace penwright::ui
