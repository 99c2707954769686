#pragma once

#include "ui/widgets/Styles.hpp"

#include <string_view>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace penwright::ui {

// The building blocks the onboarding steps share, so every step reads alike.

// A step's own layout: generous margins, content from the top.
QVBoxLayout* stepLayout(QWidget* page);
// A step's large bold title.
QLabel* stepTitle(std::string_view text, QWidget* parent);
// Running text that wraps.
QLabel* bodyText(std::string_view text, QWidget* parent);
// A quieter line: details, captions, footnotes.
QLabel* secondaryText(std::string_view text, QWidget* parent);
// Bold text at the body size.
QLabel* strongText(std::string_view text, QWidget* parent);
// A symbol as a fixed-size picture in the accent colour.
QLabel* symbolLabel(std::string_view symbol, int size, QWidget* parent);

} // namespace penwright::ui
