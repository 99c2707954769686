#pragma once

#include "ui/shell/AppSection.hpp"

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace penwright::ui {

struct ScrollingPage {
    QWidget* page;       // the parent of the screen's cards
    QVBoxLayout* column; // the section's header first; the screen adds the rest
};

// Makes `area` the scrolling screen of `section`: named after it, frameless, its page set.
ScrollingPage makeScrollingPage(QScrollArea& area, AppSection section);

} // namespace penwright::ui
