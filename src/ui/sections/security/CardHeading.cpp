/*
 * Builds the heading row of a security-screen card: a symbol of size 20 in the given tint, beside
 * a headline that takes the rest of the width. The row is returned without a parent, for the
 * caller to add to a layout; its widgets belong to `parent`.
 */
#include "ui/sections/security/CardHeading.hpp"

#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>

namespace penwright::ui {

QHBoxLayout* cardHeading(std::string_view title, std::string_view systemImage, QColor tint,
                         QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* symbol = new SymbolLabel({}, 20, parent);
    symbol->setSymbol(systemImage, tint);
    auto* headline = new QLabel(uiText(title), parent);
    styleHeadline(headline);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(headline, 1);
    return row;
}

} // namespace penwright::ui
