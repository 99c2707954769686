/*
 * Turns a vector of activity records into rows for a Qt list view. setRecords builds each Row
 * once, inside a model reset: the result text, the joined detail, the action and the timestamp.
 * data() serves those rows role by role. The relative time is never stored: timeRole and the
 * accessible text compute it from the row's timestamp and now_. So setNow only replaces now_ and
 * announces a change to those two roles across every row. setRecords sets now_ as well, so a
 * freshly built list is aged against the instant it was built with.
 */
#include "ui/sections/activity/ActivityListModel.hpp"

#include "ui/sections/activity/RelativeTime.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QStringList>

namespace penwright::ui {

ActivityListModel::ActivityListModel(QObject* parent) : QAbstractListModel(parent) {}

void ActivityListModel::setRecords(const std::vector<ActivityRecord>& records, Instant now) {
    // The reset must begin before rows_ is cleared, so attached views drop their indexes before
    // the vector changes. It ends only after now_ is set too.
    beginResetModel();
    rows_.clear();
    rows_.reserve(records.size());
    for (const ActivityRecord& record : records) {
        // The detail string is built once here, not in data() on every repaint.
        rows_.push_back({uiText(record.result), detail(record), record.action, record.timestamp});
    }
    now_ = now;
    endResetModel();
}

void ActivityListModel::setNow(Instant now) {
    now_ = now;
    // On an empty list, index(rowCount() - 1) would be index(-1), so no signal is sent.
    if (!rows_.empty()) {
        // Only these two roles read now_. Leaving the others out spares views from refetching text
        // that cannot have changed.
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {timeRole, Qt::AccessibleTextRole});
    }
}

int ActivityListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ActivityListModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or a row past the end (for instance one held from before a reset), yields
    // an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.result;
    case detailRole:
        return row.detail;
    case symbolRole:
        return QString::fromLatin1(symbol(row.action));
    case tintRole:
        // Filled rows get the success colour. Skipped rows get an invalid QColor, which the
        // delegate replaces with its secondary colour. Every other action gets the brand colour.
        switch (row.action) {
        case ActivityAction::filled:
            return successColor();
        case ActivityAction::skipped:
            return QColor(); // the secondary text colour of the palette painting it
        default:
            return brandColor();
        }
    case timeRole:
        return uiText(relativeTime(row.timestamp, now_));
    // Joined with commas, and the detail is left out when it is empty. For example: result, then
    // detail, then "3 min ago".
    case Qt::AccessibleTextRole: {
        QStringList parts{row.result};
        if (!row.detail.isEmpty()) {
            parts << row.detail;
        }
        parts << uiText(relativeTime(row.timestamp, now_));
        return parts.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

// Adds the field type's name unless it is unknown, the source's raw value if there is a source,
// and the application name if present and non-empty, joined by " · ". A record with none of these
// gives an empty string, which the delegate and the accessible text read as having no second line.
QString ActivityListModel::detail(const ActivityRecord& record) {
    QStringList parts;
    if (record.fieldType != FieldType::unknown) {
        parts << uiText(displayName(record.fieldType));
    }
    if (record.source) {
        parts << uiText(rawValue(*record.source));
    }
    if (record.applicationName && !record.applicationName->empty()) {
        parts << QString::fromStdString(*record.applicationName);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

// One fixed symbol name per action. The return after the switch covers any value outside the
// listed enumerators.
const char* ActivityListModel::symbol(ActivityAction action) {
    switch (action) {
    case ActivityAction::filled:
        return "checkmark.circle.fill";
    case ActivityAction::skipped:
        return "minus.circle";
    case ActivityAction::undone:
        return "arrow.uturn.backward";
    case ActivityAction::learned:
        return "brain";
    case ActivityAction::imported:
        return "person.crop.circle.badge.plus";
    }
    return "info.circle";
}

} // namespace penwright::ui
