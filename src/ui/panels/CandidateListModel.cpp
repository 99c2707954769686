/*
 * List model for the candidate rows. setCandidates precomputes, for each candidate, the shown
 * value (masked when asked), the detail caption and lowercased search keys. refilter keeps the
 * indexes of the rows that match the query. data() maps a view row through matching_ to those
 * precomputed rows, and candidate() returns the underlying, unmasked candidate.
 */
#include "ui/panels/CandidateListModel.hpp"

#include "clipboard/SensitiveMask.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QLocale>

namespace penwright::ui::panels {
namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString folded(const QString& text) {
    // Lowercased with the system locale, so matching ignores case the way the user's language
    // does.
    return QLocale::system().toLower(text);
}

} // namespace

CandidateListModel::CandidateListModel(QObject* parent) : QAbstractListModel(parent) {}

void CandidateListModel::setCandidates(std::vector<RankedCandidate> candidates,
                                       bool maskSensitive) {
    candidates_ = std::move(candidates);
    rows_.clear();
    rows_.reserve(candidates_.size());
    for (const RankedCandidate& candidate : candidates_) {
        // Profile values are the user's own entries and never masked.
        const bool mask = maskSensitive && candidate.source != CandidateSource::profile;
        const QString typeName = uiText(displayName(candidate.fieldType));
        const QString sourceName = uiText(candidate.sourceName);
        // The user's own text is shown as it is, not through the platform phrase table.
        rows_.push_back(Row{fromUtf8(SensitiveMask::value(candidate.value, mask)),
                            typeName + QStringLiteral(" \u00B7 ") + sourceName,
                            folded(fromUtf8(candidate.value)), folded(typeName),
                            folded(sourceName)});
    }
    refilter();
}

void CandidateListModel::setQuery(const QString& query) {
    query_ = folded(query);
    refilter();
}

void CandidateListModel::refilter() {
    // A whole reset, since a new query can change which rows match in any way.
    beginResetModel();
    matching_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        // An empty query matches every row; otherwise, a substring of any of the three folded keys
        // is enough.
        if (query_.isEmpty() || row.value.contains(query_, Qt::CaseInsensitive) ||
            row.typeName.contains(query_, Qt::CaseInsensitive) ||
            row.sourceName.contains(query_, Qt::CaseInsensitive)) {
            matching_.push_back(i);
        }
    }
    endResetModel();
}

int CandidateListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(matching_.size());
}

QVariant CandidateListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    // rows_ and candidates_ share indexes, so one index from matching_ serves both.
    const std::size_t at = matching_[static_cast<std::size_t>(index.row())];
    const Row& row = rows_[at];
    switch (role) {
    case Qt::DisplayRole:
        return row.shown;
    case Qt::AccessibleTextRole:
        return row.shown + QStringLiteral(", ") + row.detail;
    case detailRole:
        return row.detail;
    case symbolRole:
        return fromUtf8(systemImage(candidates_[at].fieldType));
    case pinnedRole:
        return candidates_[at].source == CandidateSource::pinned;
    default:
        return {};
    }
}

const RankedCandidate& CandidateListModel::candidate(int row) const {
    // at() throws std::out_of_range for a row that is not shown.
    return candidates_.at(matching_.at(static_cast<std::size_t>(row)));
}

} // namespace penwright::ui::panels
