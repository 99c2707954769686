#pragma once

#include "model/ActivityRecord.hpp"
#include "model/Instant.hpp"

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <vector>

namespace penwright::ui {

// The activity rows, in the order given (the log's stored order, newest first). Display is the
// record's result; records hold descriptions only, never values.
class ActivityListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // "<field type> · <source> · <application>", the parts the record has.
        detailRole = Qt::UserRole + 1,
        // The action's symbol name.
        symbolRole,
        // The action's symbol colour (QColor; invalid: the secondary text colour).
        tintRole,
        // How long ago, against the time last given.
        timeRole,
    };

    explicit ActivityListModel(QObject* parent = nullptr);

    void setRecords(const std::vector<ActivityRecord>& records, Instant now);
    // Only the times change: the rows stay, their time texts are told as changed.
    void setNow(Instant now);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The second line of a record's row.
    static QString detail(const ActivityRecord& record);
    static const char* symbol(ActivityAction action);

private:
    struct Row {
        QString result;
        QString detail;
        ActivityAction action;
        Instant timestamp;
    };

    std::vector<Row> rows_;
    Instant now_;
};

} // namespace penwright::ui
