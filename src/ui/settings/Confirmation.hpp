#pragma once

#include <functional>
#include <string_view>

class QMessageBox;
class QWidget;

namespace penwright::ui {

// What a confirmation asks: the question, an optional explanation under it, and the title of
// the button that goes ahead (the other is "Cancel").
struct ConfirmationText {
    std::string_view question;
    std::string_view detail;
    std::string_view confirm;
};

// Opens a window-modal confirmation over `parent` without blocking; `confirmed` runs only when
// the user chooses the confirming button. Cancelling, or closing it, does nothing.
QMessageBox* openConfirmation(QWidget* parent, const ConfirmationText& text,
                              std::function<void()> confirmed);

} // namespace penwright::ui
