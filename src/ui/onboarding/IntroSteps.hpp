#pragma once

class QWidget;

namespace penwright::ui {

// The two steps that only explain: what Penwright is, and how it keeps data private.
QWidget* makeWelcomeStep(QWidget* parent);
QWidget* makePrivacyStep(QWidget* parent);

} // namespace penwright::ui
