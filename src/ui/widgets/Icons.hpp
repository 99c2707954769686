#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <span>
#include <string_view>

namespace penwright::ui {

// A symbol name of the system ("pin.fill", "text.insert") and the freedesktop icon that shows the
// same thing, when the freedesktop icon names have one.
struct SymbolIcon {
    std::string_view symbol;
    std::string_view themeName; // empty: only our own drawing
};

// Every symbol the interface shows.
std::span<const SymbolIcon> symbolIcons();

// The icon for a symbol: the desktop theme's when it has one, else our bundled drawing
// (":/icons/<symbol>.svg"), so a bare system shows no missing-icon squares. Unknown symbols give
// a null icon.
QIcon symbolIcon(std::string_view symbol);

// The same icon in one colour (a green check, an orange pin, field kinds in the brand colour):
// every opaque pixel takes `tint`, its coverage kept. Null for unknown symbols.
QIcon symbolIcon(std::string_view symbol, const QColor& tint);

// The symbol drawn at `size` × `size` device-independent pixels for a screen of `ratio`,
// painted in `tint` when one is given. Null for unknown symbols.
QPixmap symbolPixmap(std::string_view symbol, int size, const QColor& tint = {}, qreal ratio = 1.0);

// Our bundled drawing alone, ignoring the theme (the brand mark, tests).
QIcon bundledIcon(std::string_view symbol);

// The application's mark, at any size.
QIcon brandIcon();

} // namespace penwright::ui
