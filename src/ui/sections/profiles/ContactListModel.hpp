#pragma once

#include "app/ContactSummary.hpp"

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace penwright::ui {

// The contact picker's rows: the loaded contacts matching the search text, in the address
// book's order. A row shows the contact's name over its e-mail address, phone and company.
class ContactListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // "<e-mail> · <phone> · <company>", the parts the contact has.
        detailRole = Qt::UserRole + 1,
    };

    explicit ContactListModel(QObject* parent = nullptr);

    void setContacts(std::vector<ContactSummary> contacts);
    // Empty: every contact. Otherwise those whose name, e-mail address, phone or company
    // contains the text, ignoring case.
    void setQuery(const QString& query);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The contact of a shown row.
    const ContactSummary& contact(int row) const;

private:
    struct Row {
        QString name;
        QString detail;
        QString searched; // folded for the search
    };

    void refilter();

    std::vector<ContactSummary> contacts_;
    std::vector<Row> rows_;
    QString query_;
    std::vector<std::size_t> matching_;
};

} // namespace penwright::ui
