/*
 * Builds a centred placeholder for an empty list: a symbol in the palette's placeholder colour, a
 * headline and one wrapped secondary line, each text passed through uiText so platform phrases are
 * replaced.
 */
#include "ui/widgets/EmptyState.hpp"

#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace penwright::ui {

EmptyState::EmptyState(std::string_view title, std::string_view text, std::string_view systemImage,
                       QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 28, 24, 28);
    column->setSpacing(8);
    // Kept together in the middle of whatever space the list would have taken.
    column->addStretch(1);
    // The label starts with no symbol; setSymbol then gives it the requested one, tinted in the
    // placeholder colour of this widget's palette.
    auto* symbol = new SymbolLabel({}, 40, this);
    symbol->setSymbol(systemImage, palette().color(QPalette::PlaceholderText));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    auto* heading = new QLabel(uiText(title), this);
    styleHeadline(heading);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    auto* line = new QLabel(uiText(text), this);
    line->setWordWrap(true);
    // Only this label fills the column width, so it can wrap; centring its text keeps each wrapped
    // row under the centred heading.
    line->setAlignment(Qt::AlignHCenter);
    styleSecondary(line);
    column->addWidget(line);
    column->addStretch(1);
    setAccessibleName(uiText(title));
    setAccessibleDescription(uiText(text));
}

} // namespace penwright::ui
