/*
 * Shows four counters side by side, each on its own card with a symbol, a large number and a
 * caption. The constructor builds the cards from the metrics table and keeps each value label at
 * the table's index. It also keeps the fourth card's symbol, whose drawing refresh() switches to
 * match the active profile's kind. refresh() derives every count from the model's current data on
 * each call, so nothing is cached between changes.
 */
#include "ui/home/MetricsRow.hpp"

#include "app/AppModel.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace penwright::ui {
namespace {

struct Metric {
    const char* title;
    const char* symbol;
};

// The profile metric's symbol follows the active profile's kind; this is its first drawing.
constexpr std::array<Metric, 4> metrics{{{"Recent", "clipboard"},
                                         {"Pinned", "pin.fill"},
                                         {"Learned", "brain.head.profile"},
                                         {"Profile values", "person.crop.circle"}}};

} // namespace

MetricsRow::MetricsRow(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    for (std::size_t i = 0; i < metrics.size(); ++i) {
        auto* card = new Card(this);
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        auto* symbol = new SymbolLabel({}, 26, card);
        symbol->setSymbol(metrics[i].symbol, palette().color(QPalette::Highlight));
        line->addWidget(symbol, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* value = new QLabel(card);
        QFont big = value->font();
        // Values are drawn in bold at 1.8 times the base point size, so the number reads before
        // its caption.
        big.setPointSizeF(big.pointSizeF() * 1.8);
        big.setWeight(QFont::Bold);
        value->setFont(big);
        value->setAccessibleName(uiText(metrics[i].title));
        auto* title = new QLabel(uiText(metrics[i].title), card);
        styleCaption(title);
        texts->addWidget(value);
        texts->addWidget(title);
        line->addLayout(texts, 1);
        card->content()->addLayout(line);
        row->addWidget(card, 1);
        values_[i] = value;
        // Index 3 is the profile metric; its symbol is the only one refresh() redraws.
        if (i == 3) {
            profileSymbol_ = symbol;
        }
    }
    refresh();
}

void MetricsRow::refresh() {
    // The active profile is held by value here, while the clipboard below is read through a
    // reference.
    const UserProfile profile = model_.activeProfile();
    // Counted in place: a copy of thousands of entries per change only to count them.
    const auto& clipboard = model_.data().clipboard;
    const auto pinned = static_cast<qsizetype>(std::ranges::count_if(
        clipboard, [](const ClipboardEntry& entry) { return entry.isPinned; }));
    // Recent counts only unpinned entries, so the first two cards add up to the clipboard's size.
    // For example, 10 entries with 3 pinned show 7 and 3.
    const std::array<qsizetype, 4> counts{
        static_cast<qsizetype>(clipboard.size()) - pinned, pinned,
        static_cast<qsizetype>(model_.data().learnedMappings.size()),
        static_cast<qsizetype>(profile.populatedValueCount())};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        setLabelValue(*values_[i], QString::number(counts[i]));
    }
    // The symbol is redrawn on every refresh, so a change of the active profile's kind shows
    // without rebuilding the card.
    profileSymbol_->setSymbol(systemImage(profile.kind), palette().color(QPalette::Highlight));
}

} // namespace penwright::ui
