#pragma once

#include "ui/shell/AppSection.hpp"

class QWidget;

namespace penwright::ui {

class ModelSignals;

// The screen a main-window section shows (behind its vault gate when it has one); null for Home,
// which the window is given ready-made.
QWidget* makeSectionContent(ModelSignals& signals, AppSection section, QWidget* parent);

} // namespace penwright::ui
