#pragma once

#include "fill/RankedCandidate.hpp"

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace penwright::ui::panels {

// The Smart Paste rows: the candidates matching the search text, in their given order. What a
// row shows of its value is masked for clipboard and pinned values when masking is on; the
// unmasked value never leaves through the model's data (display, accessible text), only
// through candidate().
class CandidateListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // "<type name> · <source name>"
        detailRole = Qt::UserRole + 1,
        // The field type's symbol name.
        symbolRole,
        // A value of the pinned library.
        pinnedRole,
    };

    explicit CandidateListModel(QObject* parent = nullptr);

    void setCandidates(std::vector<RankedCandidate> candidates, bool maskSensitive);
    // Empty: every candidate. Otherwise those whose value, type name or source name contains
    // the text, ignoring case the way the user's locale does.
    void setQuery(const QString& query);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The candidate of a shown row, real value included.
    const RankedCandidate& candidate(int row) const;

private:
    struct Row {
        QString shown;
        QString detail;
        // Folded for the search.
        QString value;
        QString typeName;
        QString sourceName;
    };

    void refilter();

    std::vector<RankedCandidate> candidates_;
    std::vector<Row> rows_;
    QString query_;
    std::vector<std::size_t> matching_;
};

} // namespace penwright::ui::panels
