/*
 * Factory helpers that create and style the widgets every onboarding step uses. Each helper
 * returns a new widget or layout tied to the given parent, which then owns it. Texts pass through
 * uiText before display, and secondaryText and strongText build on bodyText.
 */
#include "ui/onboarding/OnboardingLayout.hpp"

#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace penwright::ui {

QVBoxLayout* stepLayout(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 28, 40, 28);
    layout->setSpacing(14);
    return layout;
}

QLabel* stepTitle(std::string_view text, QWidget* parent) {
    auto* label = new QLabel(uiText(text), parent);
    QFont font = label->font();
    // The title is 1.6 times the label's default point size; 13 pt, for example, becomes 20.8 pt.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QLabel* bodyText(std::string_view text, QWidget* parent) {
    auto* label = new QLabel(uiText(text), parent);
    label->setWordWrap(true);
    return label;
}

QLabel* secondaryText(std::string_view text, QWidget* parent) {
    QLabel* label = bodyText(text, parent);
    styleSecondary(label);
    return label;
}

QLabel* strongText(std::string_view text, QWidget* parent) {
    QLabel* label = bodyText(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* symbolLabel(std::string_view symbol, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    // The label is exactly the symbol's size, and the pixmap is rendered at the label's device
    // pixel ratio so it stays sharp on high-density screens.
    label->setPixmap(symbolPixmap(symbol, size, accentColor(), label->devicePixelRatioF()));
    return label;
}

} // namespace penwright::ui
