#pragma once

#include <QLabel>
#include <QString>

namespace penwright::ui {

// Shows `text` in a label whose accessible name is a title ("Recent", "Focused field"). Qt
// gives labels no text interface over AT-SPI, so a screen reader would hear only the title:
// the text also becomes the label's accessible description.
inline void setLabelValue(QLabel& label, const QString& text) {
    label.setText(text);
    label.setAccessibleDescription(text);
}

} // namespace penwright::ui
