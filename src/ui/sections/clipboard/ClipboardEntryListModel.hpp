#pragma once

#include "model/ClipboardEntry.hpp"

#include <QAbstractListModel>
#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace penwright::ui {

// The rows of the clipboard library: the entries of one mode that pass the search and the
// records filter, in the model's order. A sensitive entry's text is masked while masking is on
// and the entry is not revealed; its clear text then leaves through no role (display,
// accessibility, tool tip), only through entry(), and the search does not find it by that text.
class ClipboardEntryListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        entryIdRole = Qt::UserRole + 1,
        richTextRole,
        truncatedRole,
        recordRole,
        sensitiveRole,
        valueCountRole,
        // The entry's text is hidden behind bullets right now.
        maskedRole,
        sourceRole,
        // The symbol of the first value's kind.
        symbolRole,
    };

    explicit ClipboardEntryListModel(QObject* parent = nullptr);

    // Takes the entries of `history` (the model's list, read in place) whose pin is `pinned`.
    // A few entries added, removed or changed (masking switched changes the sensitive ones), the
    // order otherwise kept, become row insertions, removals and changes, so views keep their
    // place; anything larger resets the rows.
    void update(const std::vector<ClipboardEntry>& history, bool pinned, bool maskSensitive);
    // Matches the text and the extracted values' texts and kinds, ignoring case; blank: all.
    void setQuery(const QString& query);
    // Only entries that belong to a temporary record.
    void setShowOnlyRecords(bool only);

    // Entries whose masked text is shown anyway (the user asked to see them).
    bool isRevealed(const Uuid& id) const { return revealed_.contains(id); }
    void setRevealed(const Uuid& id, bool revealed);
    void concealAll();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // How many entries the mode holds before filtering.
    std::size_t entryCount() const { return items_.size(); }
    // The entry of a shown row, clear text included.
    const ClipboardEntry& entry(int row) const;
    // The shown row of an entry, if it is shown.
    std::optional<int> rowOf(const Uuid& id) const;
    // Whether an entry is masked right now (sensitive, masking on, not revealed).
    bool isMasked(const ClipboardEntry& entry) const;

private:
    // An entry with the texts its row shows and searches, made once per version of the entry.
    struct Item {
        ClipboardEntry entry;
        // Single line, shortened: what the row paints when not masked.
        QString clearLine;
        // Everything the search may find while the entry shows its text.
        QString searchable;
        // What it may find while the text is masked: the values' kinds only.
        QString maskedSearchable;
        QString source;
    };
    static Item makeItem(const ClipboardEntry& entry);

    void rebuild(const std::vector<const ClipboardEntry*>& next);
    // Turns the rows into those of `next` step by step; false (nothing changed) when that
    // would take more steps than a reset. `rematchMasked`: the sensitive rows not revealed
    // changed too (masking switched during a search).
    bool follow(const std::vector<const ClipboardEntry*>& next, bool rematchMasked);
    void forgetRevealedGone();
    bool matches(const Item& item) const;
    // Chooses the shown rows afresh, without telling views; refilter() resets them.
    void filterAll();
    void refilter();
    QString shownLine(const Item& item) const;

    std::vector<Item> items_;
    // The shown rows' items, in order.
    std::vector<std::size_t> shown_;
    std::set<Uuid> revealed_;
    bool maskSensitive_ = true;
    QString query_;
    bool onlyRecords_ = false;
};

} // namespace penwright::ui
