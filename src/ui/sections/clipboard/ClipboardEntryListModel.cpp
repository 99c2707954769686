/*
 * Keeps one Item per entry of a mode, with its painted and searched texts made once by makeItem,
 * and shown_ as the indices into items_ of the rows that pass the filter. setQuery,
 * setShowOnlyRecords and concealAll recompute shown_ through refilter(), which resets every view.
 * setRevealed refilters only during a search, since only then can revealing change which rows
 * match, and otherwise repaints the one row. data() maps a row through shown_ to its item and
 * picks the masked or clear line with isMasked().
 */
#include "ui/sections/clipboard/ClipboardEntryListModel.hpp"

#include "ui/sections/clipboard/ClipboardEntryBadges.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QStringList>
#include <array>

namespace penwright::ui {
namespace {

// Characters of an entry's text a row keeps for painting; the row elides long before that.
constexpr qsizetype shownCharacters = 400;

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The start of a text on one line, white space collapsed.
QString oneLine(const QString& text) {
    qsizetype cut = std::min(text.size(), shownCharacters);
    // If the 400th unit is a high surrogate, the cut moves back to 399 so half a surrogate pair is
    // never kept; simplified() then turns line breaks and runs of white space into single spaces
    // and trims the ends.
    if (cut < text.size() && cut > 0 && text.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    return text.left(cut).simplified();
}

// The kinds' names as shown, looked up once: a full history names thousands of values.
const QString& kindName(FieldType type) {
    // Each kind is stored at its integer value, so the lookup holds while the enum's values run
    // from zero to one below the count.
    static const auto names = [] {
        std::array<QString, EnumCases<FieldType>::all.size()> all;
        for (const FieldType kind : EnumCases<FieldType>::all) {
            all[static_cast<std::size_t>(kind)] = uiText(displayName(kind));
        }
        return all;
    }();
    return names[static_cast<std::size_t>(type)];
}

QString badges(const ClipboardEntry& entry) {
    QStringList parts;
    for (const EntryBadge& badge : entryBadges(traitsOf(entry))) {
        parts << badge.text;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

ClipboardEntryListModel::ClipboardEntryListModel(QObject* parent) : QAbstractListModel(parent) {}

ClipboardEntryListModel::Item ClipboardEntryListModel::makeItem(const ClipboardEntry& entry) {
    const QString text = fromUtf8(entry.originalText);
    QString kinds;
    QString values;
    for (const SemanticValue& value : entry.values) {
        // Two values give searchable as text + "\nv1\nv2" + "\nK1\nK2" and maskedSearchable as
        // "\nK1\nK2" alone, so a masked entry is found by its kinds only.
        kinds += QLatin1Char('\n') + kindName(value.type);
        values += QLatin1Char('\n') + fromUtf8(value.value);
    }
    // Line breaks part the pieces: a search (one line) never matches across two.
    return Item{entry, oneLine(text), text + values + kinds, kinds,
                entry.sourceApplicationName ? fromUtf8(*entry.sourceApplicationName) : QString()};
}

void ClipboardEntryListModel::setQuery(const QString& query) {
    // The query is trimmed before comparing, so "card " after "card" causes no refilter.
    const QString trimmed = query.trimmed();
    if (trimmed == query_) {
        return;
    }
    query_ = trimmed;
    refilter();
}

void ClipboardEntryListModel::setShowOnlyRecords(bool only) {
    if (only == onlyRecords_) {
        return;
    }
    onlyRecords_ = only;
    refilter();
}

void ClipboardEntryListModel::setRevealed(const Uuid& id, bool revealed) {
    // Setting the state an entry already has does nothing, so no reset or repaint follows.
    if (revealed == revealed_.contains(id)) {
        return;
    }
    if (revealed) {
        revealed_.insert(id);
    } else {
        revealed_.erase(id);
    }
    if (!query_.isEmpty()) {
        refilter(); // what the search may find of it has changed
    } else if (const auto row = rowOf(id)) {
        const QModelIndex changed = index(*row);
        Q_EMIT dataChanged(changed, changed);
    }
}

void ClipboardEntryListModel::concealAll() {
    if (revealed_.empty()) {
        return;
    }
    revealed_.clear();
    refilter();
}

bool ClipboardEntryListModel::isMasked(const ClipboardEntry& entry) const {
    return maskSensitive_ && entry.isSensitive && !revealed_.contains(entry.id);
}

bool ClipboardEntryListModel::matches(const Item& item) const {
    // The records filter drops entries without a group first; an empty query then lets every
    // remaining entry through.
    if (onlyRecords_ && !item.entry.groupID) {
        return false;
    }
    if (query_.isEmpty()) {
        return true;
    }
    return (isMasked(item.entry) ? item.maskedSearchable : item.searchable)
        .contains(query_, Qt::CaseInsensitive);
}

void ClipboardEntryListModel::filterAll() {
    shown_.clear();
    for (std::size_t at = 0; at < items_.size(); ++at) {
        if (matches(items_[at])) {
            shown_.push_back(at);
        }
    }
}

void ClipboardEntryListModel::refilter() {
    beginResetModel();
    filterAll();
    endResetModel();
}

QString ClipboardEntryListModel::shownLine(const Item& item) const {
    // The masked line is made from the entry on each call; only the clear line is cached in the
    // item.
    return isMasked(item.entry) ? fromUtf8(item.entry.displayText(true)) : item.clearLine;
}

int ClipboardEntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant ClipboardEntryListModel::data(const QModelIndex& index, int role) const {
    // A row past the shown count, or an invalid index, yields an empty QVariant for every role.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Item& item = items_[shown_[static_cast<std::size_t>(index.row())]];
    const ClipboardEntry& entry = item.entry;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shownLine(item);
    case Qt::AccessibleDescriptionRole:
        return badges(entry);
    case entryIdRole:
        return QString::fromStdString(entry.id.string());
    case richTextRole:
        return entry.richText.has_value();
    case truncatedRole:
        return entry.wasTruncated;
    case recordRole:
        return entry.groupID.has_value();
    case sensitiveRole:
        return entry.isSensitive;
    case valueCountRole:
        return static_cast<qlonglong>(entry.values.size());
    case maskedRole:
        return isMasked(entry);
    case sourceRole:
        return item.source;
    case symbolRole:
        return fromUtf8(systemImage(entry.primaryType()));
    default:
        return {};
    }
}

const ClipboardEntry& ClipboardEntryListModel::entry(int row) const {
    // at() throws std::out_of_range for a row outside the shown rows instead of reading past them.
    return items_.at(shown_.at(static_cast<std::size_t>(row))).entry;
}

std::optional<int> ClipboardEntryListModel::rowOf(const Uuid& id) const {
    // Scans only the shown rows, so an entry held in items_ but filtered out gives nullopt.
    for (std::size_t row = 0; row < shown_.size(); ++row) {
        if (items_[shown_[row]].entry.id == id) {
            return static_cast<int>(row);
        }
    }
    return std::nullopt;
}

} // namespace penwright::ui
