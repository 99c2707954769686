/*
 * Keeps the loaded contacts, one precomputed row per contact, and the indices of the rows that
 * match the current query. setContacts builds each row's name, its " · " detail line and a
 * lower-cased search text, then refilter recomputes matching_ inside a model reset so that
 * attached views reload. data and contact both map a shown row through matching_ to the underlying
 * row or contact.
 */
#include "ui/sections/profiles/ContactListModel.hpp"

#include <QLocale>
#include <QStringList>

namespace penwright::ui {
namespace {

QString folded(const QString& text) {
    // Lower-cased with the system locale; the query goes through the same folding, so matching
    // ignores case.
    return QLocale::system().toLower(text);
}

} // namespace

ContactListModel::ContactListModel(QObject* parent) : QAbstractListModel(parent) {}

void ContactListModel::setContacts(std::vector<ContactSummary> contacts) {
    contacts_ = std::move(contacts);
    rows_.clear();
    rows_.reserve(contacts_.size());
    for (const ContactSummary& contact : contacts_) {
        QStringList parts;
        for (const std::string* part : {&contact.email, &contact.phone, &contact.company}) {
            if (!part->empty()) {
                parts << QString::fromStdString(*part);
            }
        }
        const QString name = QString::fromStdString(contact.displayName);
        rows_.push_back(Row{name, parts.join(QStringLiteral(" \u00B7 ")),
                            folded(name + QLatin1Char('\n') + parts.join(QLatin1Char('\n')))});
    }
    refilter();
}

void ContactListModel::setQuery(const QString& query) {
    // A query of only spaces trims to empty and shows every contact.
    query_ = folded(query.trimmed());
    refilter();
}

void ContactListModel::refilter() {
    // A reset, because any set of rows may come or go; views lose their current index and
    // selection.
    beginResetModel();
    matching_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (query_.isEmpty() || rows_[i].searched.contains(query_)) {
            matching_.push_back(i);
        }
    }
    endResetModel();
}

int ContactListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(matching_.size());
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows_[matching_[static_cast<std::size_t>(index.row())]];
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case Qt::AccessibleTextRole:
        return row.detail.isEmpty() ? row.name : row.name + QStringLiteral(", ") + row.detail;
    case detailRole:
        return row.detail;
    default:
        return {};
    }
}

const ContactSummary& ContactListModel::contact(int row) const {
    // row is a shown row, not a contact index; at() throws when it is out of range.
    return contacts_.at(matching_.at(static_cast<std::size_t>(row)));
}

} // namespace penwright::ui
