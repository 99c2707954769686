#pragma once

#include "platform/Geometry.hpp"

#include <QColor>
#include <QPixmap>
#include <optional>
#include <string_view>

class QScreen;
class QRect;

// Drawing and placing the floating panels.
namespace penwright::ui::panels {

// The accent of the brand mark: field-type symbols and the chosen row.
QColor brandAccent();
// The pin of pinned values.
QColor pinOrange();
// Things that went in (the toast's check mark).
QColor successGreen();
// Secondary and tertiary text on `base`'s background: the text colour faded.
QColor fadedText(const QColor& text, double opacity);

// The symbol drawn in one colour at `size` × `size` device-independent pixels; symbols are
// single-colour drawings, so the tint reads as the symbol's colour. Empty for unknown symbols.
QPixmap tintedSymbol(std::string_view symbol, int size, const QColor& color,
                     qreal devicePixelRatio = 1.0);

// A screen's area free of panels and docks (on X11 Qt reads _NET_WORKAREA).
std::optional<Rect> workArea(const QScreen* screen);
Rect toRect(const QRect& rect);

} // namespace penwright::ui::panels
