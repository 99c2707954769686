/*
 * Holds the floating panels' fixed colours and a faded text colour, draws symbols in one colour at
 * a given size, and turns a screen's available geometry into a Rect.
 */
#include "ui/panels/PanelPaint.hpp"

#include "ui/widgets/Icons.hpp"

#include <QPainter>
#include <QScreen>

namespace penwright::ui::panels {

QColor brandAccent() {
    return QColor(0x3f, 0x7c, 0xf4);
}

QColor pinOrange() {
    return QColor(0xff, 0x95, 0x00);
}

QColor successGreen() {
    return QColor(0x2f, 0xb3, 0x4f);
}

// Sets the alpha rather than multiplying it, so an already translucent colour ends up with exactly
// `opacity`.
QColor fadedText(const QColor& text, double opacity) {
    QColor faded = text;
    faded.setAlphaF(static_cast<float>(opacity));
    return faded;
}

QPixmap tintedSymbol(std::string_view symbol, int size, const QColor& color,
                     qreal devicePixelRatio) {
    const QIcon icon = symbolIcon(symbol);
    if (icon.isNull()) {
        return {};
    }
    // Drawn in device pixels: size 28 at ratio 2.0 gives a 56×56 pixmap.
    const QSize pixels = QSize(size, size) * devicePixelRatio;
    QPixmap tinted(pixels);
    tinted.fill(Qt::transparent);
    {
        QPainter painter(&tinted);
        painter.drawPixmap(tinted.rect(), icon.pixmap(pixels));
        // SourceIn keeps only the icon's coverage and replaces every colour with `color`.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), color);
    }
    // The ratio is set after painting, so the drawing was done in raw pixels and the result
    // reports its size in device-independent pixels.
    tinted.setDevicePixelRatio(devicePixelRatio);
    return tinted;
}

std::optional<Rect> workArea(const QScreen* screen) {
    if (screen == nullptr) {
        return std::nullopt;
    }
    return toRect(screen->availableGeometry());
}

Rect toRect(const QRect& rect) {
    return Rect{static_cast<double>(rect.x()), static_cast<double>(rect.y()),
                static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

} // namespace penwright::ui::panels
