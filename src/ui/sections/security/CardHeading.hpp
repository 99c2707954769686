#pragma once

#include <QColor>
#include <string_view>

class QHBoxLayout;
class QWidget;

namespace penwright::ui {

// A card's first line on the security screen: its symbol and its headline.
QHBoxLayout* cardHeading(std::string_view title, std::string_view systemImage, QColor tint,
                         QWidget* parent);

} // namespace penwright::ui
