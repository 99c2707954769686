/*
 * Holds the shared look: named colours, label text styles, button styles built on one common style
 * sheet, a thin scroll bar and a divider line. All but the fixed brand and status colours come
 * from the palette, so they follow the theme. Label styles scale the widget's current font rather
 * than set a fixed size.
 */
#include "ui/widgets/Styles.hpp"

#include "ui/widgets/PlatformTexts.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace penwright::ui {
namespace {

// Multiplies the current point size, so styles stack: styleHeadline applied twice gives 1.15 ×
// 1.15, about 1.32 times the size.
void scaleFont(QWidget* widget, double factor, QFont::Weight weight) {
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setWeight(weight);
    widget->setFont(font);
}

// Style sheets draw from the palette, so dark themes keep their contrast.
constexpr auto buttonBase = "QPushButton { border-radius: 7px; padding: 6px 14px; }";

} // namespace

QColor accentColor() {
    // Read from the application palette at each call, so it changes with the theme, unlike the
    // fixed colours below.
    return QApplication::palette().color(QPalette::Highlight);
}

QColor brandColor() {
    return {0x4a, 0x63, 0xe6};
}

QColor successColor() {
    return {0x2e, 0xa0, 0x43};
}

QColor attentionColor() {
    return {0xe0, 0x8a, 0x00};
}

QColor errorColor() {
    return {0xc4, 0x2b, 0x1c};
}

// setAlphaF replaces the colour's alpha rather than multiplying it: opacity 0.25 gives a quarter
// alpha even on a colour that was already faded.
QColor translucent(const QColor& color, double opacity) {
    QColor faded = color;
    faded.setAlphaF(static_cast<float>(opacity));
    return faded;
}

void styleHeadline(QLabel* label) {
    scaleFont(label, 1.15, QFont::DemiBold);
}

void styleCaption(QLabel* label) {
    scaleFont(label, 0.9, QFont::Normal);
    label->setForegroundRole(QPalette::PlaceholderText);
}

void styleSecondary(QLabel* label) {
    label->setForegroundRole(QPalette::PlaceholderText);
}

void setButtonTitle(QAbstractButton* button, std::string_view title) {
    const QString text = uiText(title);
    // A single '&' marks a mnemonic in button text, so it is doubled to show literally; "Save &
    // Close" is displayed as written and the accessible name keeps the unescaped text.
    button->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    button->setAccessibleName(text);
}

namespace {

// The shared shape of our buttons with one style's own rules, and the pointing hand.
void styleButton(QPushButton* button, const QString& rules) {
    // setStyleSheet replaces whatever sheet the button had, so after two style functions only the
    // last one's look remains; the shared rules come first so each style's rules follow them.
    button->setStyleSheet(QString::fromLatin1(buttonBase) + rules);
    button->setCursor(Qt::PointingHandCursor);
}

} // namespace

void styleProminent(QPushButton* button) {
    styleButton(
        button,
        QStringLiteral("QPushButton { background: palette(highlight); color: "
                       "palette(highlighted-text); border: 1px solid palette(highlight); "
                       "font-weight: 600; }"
                       "QPushButton:hover { border-color: palette(dark); }"
                       "QPushButton:pressed { background: palette(dark); }"
                       "QPushButton:disabled { background: palette(midlight); color: palette(mid); "
                       "border-color: palette(midlight); }"));
}

void styleBordered(QPushButton* button) {
    styleButton(
        button,
        QStringLiteral("QPushButton { background: palette(button); color: palette(button-text); "
                       "border: 1px solid palette(mid); }"
                       "QPushButton:hover { border-color: palette(highlight); }"
                       "QPushButton:pressed { background: palette(midlight); }"
                       "QPushButton:disabled { color: palette(mid); border-color: "
                       "palette(midlight); }"));
}

void styleBorderless(QPushButton* button) {
    styleButton(button,
                QStringLiteral("QPushButton { background: transparent; color: palette(highlight); "
                               "border: none; font-weight: 600; }"
                               "QPushButton:hover { background: palette(alternate-base); }"
                               "QPushButton:disabled { color: palette(mid); }"));
}

void styleThinScrollBar(QAbstractScrollArea* area) {
    // Only the vertical bar is restyled; zero-height add and sub lines remove its arrow buttons,
    // and the 28-pixel minimum keeps the handle large enough to grab in long lists.
    area->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 8px; background: transparent; margin: 2px 0; }"
        "QScrollBar::handle:vertical { background: palette(mid); border-radius: 4px; "
        "min-height: 28px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain HLine is drawn in the foreground role, so Midlight matches the palette(midlight)
    // borders of cards and badges.
    line->setForegroundRole(QPalette::Midlight);
    return line;
}

} // namespace penwright::ui
