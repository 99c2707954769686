#include "ui/onboarding/OnboardingLayout.hpp"

#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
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
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* strongText(std::string_view text, QWidget* parent) {
    QLabel* label = bodyText(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPixmap symbolPixmap(std::string_view symbol, int size, const QColor& tint) {
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap = symbolIcon(symbol).pixmap(QSize(size, size), ratio);
    if (!tint.isValid() || pixmap.isNull()) {
        return pixmap;
    }
    // Keep the drawing's shape, fill it with the one colour.
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), tint);
    return pixmap;
}

QLabel* symbolLabel(std::string_view symbol, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(symbolPixmap(symbol, size, accentColor()));
    return label;
}

QString buttonLabel(std::string_view text) {
    return uiText(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Midlight);
    return line;
}

QColor grantedColor() {
    return QColor(0x2e, 0x9d, 0x4b);
}

QColor accentColor() {
    return qApp->palette().color(QPalette::Highlight);
}

} // namespace penwright::ui
