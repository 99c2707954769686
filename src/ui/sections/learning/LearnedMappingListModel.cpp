/*
 * Holds the learned mappings as ready-made display rows. setMappings replaces them all within a
 * model reset and builds the hint, meaning and scope strings once, so data() only returns them.
 * The meaning is the custom value's key marked as such, or else the field type's display name. The
 * scope is the application's bundle identifier, or else "All apps".
 */
#include "ui/sections/learning/LearnedMappingListModel.hpp"

#include "ui/widgets/PlatformTexts.hpp"

namespace penwright::ui {

LearnedMappingListModel::LearnedMappingListModel(QObject* parent) : QAbstractListModel(parent) {}

void LearnedMappingListModel::setMappings(const std::vector<LearnedMapping>& mappings) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(mappings.size());
    for (const LearnedMapping& mapping : mappings) {
        rows_.push_back({mapping.id, QString::fromStdString(mapping.normalizedHint),
                         meaning(mapping), scope(mapping)});
    }
    endResetModel();
}

int LearnedMappingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant LearnedMappingListModel::data(const QModelIndex& index, int role) const {
    // Invalid or out-of-range indexes give an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.hint;
    case meaningRole:
        return row.meaning;
    case scopeRole:
        return row.scope;
    case Qt::AccessibleTextRole:
        // One line for screen readers with all three columns, e.g. hint, meaning and "All apps"
        // joined by commas.
        return row.hint + QStringLiteral(", ") + row.meaning + QStringLiteral(", ") + row.scope;
    default:
        return {};
    }
}

const Uuid& LearnedMappingListModel::mappingID(int row) const {
    // at() throws std::out_of_range for a row outside the list.
    return rows_.at(static_cast<std::size_t>(row)).id;
}

QString LearnedMappingListModel::meaning(const LearnedMapping& mapping) {
    if (mapping.customValueKey) {
        // A key can read like a field kind ("Email"): say it is the profile's own value.
        return QString::fromStdString(*mapping.customValueKey) + uiText(" (custom value)");
    }
    return uiText(displayName(mapping.fieldType));
}

QString LearnedMappingListModel::scope(const LearnedMapping& mapping) {
    if (mapping.applicationBundleIdentifier) {
        return QString::fromStdString(*mapping.applicationBundleIdentifier);
    }
    return uiText("All apps");
}

} // namespace penwright::ui
