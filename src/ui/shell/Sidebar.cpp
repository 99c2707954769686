/*
 * Builds the left column from three stacked rows: the mark with title and tagline, a list with one
 * row per entry of appSections(), and a coloured dot with a status text. Rows and sections are
 * tied by appSections()'s order. selection() and selectionChanged map row n to
 * appSections()[n].section, while select() casts the section's enum value straight to a row, so
 * those values must follow the same order. Every model change repaints the status row from the
 * model's paused flag.
 */
#include "ui/shell/Sidebar.hpp"

#include "app/AppModel.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/BrandMark.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace penwright::ui {

Sidebar::Sidebar(ModelSignals& signals, QWidget* parent)
    : QWidget(parent), signals_(signals), sections_(new QListWidget(this)),
      statusDot_(new QLabel(this)), statusText_(new QLabel(this)) {
    setMinimumWidth(210);
    setMaximumWidth(275);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 14, 12, 12);
    column->setSpacing(12);

    auto* brandRow = new QHBoxLayout;
    brandRow->setSpacing(10);
    brandRow->addWidget(new BrandMark(36, this));
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    auto* title = new QLabel(uiText("Penwright"), this);
    QFont headline = title->font();
    headline.setBold(true);
    // The title is 15% larger than the default font and the tagline 15% smaller; that smaller font
    // is reused for the status text.
    headline.setPointSizeF(headline.pointSizeF() * 1.15);
    title->setFont(headline);
    auto* tagline = new QLabel(uiText("The autofill that actually works."), this);
    QFont caption = tagline->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    tagline->setFont(caption);
    tagline->setForegroundRole(QPalette::PlaceholderText);
    tagline->setWordWrap(true);
    names->addWidget(title);
    names->addWidget(tagline);
    // Stretch 1 gives the names column all the width left beside the mark.
    brandRow->addLayout(names, 1);
    column->addLayout(brandRow);

    sections_->setAccessibleName(QStringLiteral("Sections"));
    sections_->setFrameShape(QFrame::NoFrame);
    sections_->setIconSize(QSize(18, 18));
    sections_->setSpacing(2);
    // No focus frame inside the selected row: the row's fill already says where the list is.
    sections_->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; outline: 0; } "
                       "QListWidget::item { padding: 6px 6px; border: none; border-radius: 6px; } "
                       "QListWidget::item:hover:!selected { background: palette(midlight); } "
                       "QListWidget::item:selected { background: palette(highlight); "
                       "color: palette(highlighted-text); }"));
    for (const AppSectionInfo& section : appSections()) {
        // The selected row's symbol in the selected text's colour, readable on the fill.
        QIcon icon(symbolPixmap(section.systemImage, 18, {}, devicePixelRatioF()));
        icon.addPixmap(symbolPixmap(section.systemImage, 18,
                                    palette().color(QPalette::HighlightedText),
                                    devicePixelRatioF()),
                       QIcon::Selected);
        auto* item = new QListWidgetItem(icon, uiText(section.title));
        // The accessible text is set explicitly to the same title the row shows.
        item->setData(Qt::AccessibleTextRole, uiText(section.title));
        sections_->addItem(item);
    }
    // Set before the signal is connected, so building the list emits no selectionChanged.
    sections_->setCurrentRow(0);
    connect(sections_, &QListWidget::currentRowChanged, this, [this](int row) {
        // currentRowChanged reports -1 when no row is current, and nothing is emitted then.
        if (row >= 0) {
            Q_EMIT selectionChanged(appSections()[static_cast<std::size_t>(row)].section);
        }
    });
    column->addWidget(sections_, 1);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    statusDot_->setFixedSize(8, 8);
    statusRow->addWidget(statusDot_);
    statusText_->setAccessibleName(QStringLiteral("Status"));
    statusText_->setFont(caption);
    statusRow->addWidget(statusText_, 1);
    column->addLayout(statusRow);

    // Any kind of change refreshes, not only pausing. The direct call sets the first state.
    connect(&signals, &ModelSignals::changed, this, [this] { refresh(); });
    refresh();
}

AppSection Sidebar::selection() const {
    const int row = sections_->currentRow();
    // With no current row, home is reported.
    return row < 0 ? AppSection::home : appSections()[static_cast<std::size_t>(row)].section;
}

void Sidebar::select(AppSection section) {
    // The enum value is taken as the row. Changing the row fires currentRowChanged, so
    // selectionChanged follows only when the row really changes.
    sections_->setCurrentRow(static_cast<int>(section));
}

void Sidebar::refresh() {
    const bool paused = signals_.model().isPaused();
    // A radius of 4 on the 8-by-8 label turns the square into a dot.
    statusDot_->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                  .arg((paused ? attentionColor() : successColor()).name()));
    // The dot has no text, so its colour is given to screen readers by name.
    statusDot_->setAccessibleName(paused ? QStringLiteral("orange") : QStringLiteral("green"));
    statusText_->setText(uiText(paused ? "Paused" : "Private and active"));
}

} // namespace penwright::ui
