#pragma once

#include "model/LearnedMapping.hpp"

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace penwright::ui {

// The local mappings, newest first as stored: display is the taught hint.
class LearnedMappingListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The field type's display name, or the custom value's key.
        meaningRole = Qt::UserRole + 1,
        // "All apps" or the application's bundle identifier.
        scopeRole,
    };

    explicit LearnedMappingListModel(QObject* parent = nullptr);

    void setMappings(const std::vector<LearnedMapping>& mappings);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const Uuid& mappingID(int row) const;

    static QString meaning(const LearnedMapping& mapping);
    static QString scope(const LearnedMapping& mapping);

private:
    struct Row {
        Uuid id;
        QString hint;
        QString meaning;
        QString scope;
    };

    std::vector<Row> rows_;
};

} // namespace penwright::ui
