#pragma once

#include <QLabel>
#include <QString>

namespace penwright::ui {

// Shows `text` in a label whose accessible name is a title ("Recent", "Focused field"). Qt
// gives labels no text interface over AT-SPI, so a screen reader would hear only the title:
// the text also becomes the label's accessible description. An unchanged text is not set
// again: each description set is announced to every accessibility client.
inline void setLabelValue(QLabel& label, const QString& text) {
    if (label.text() != text) {
        label.setText(text);
    }
    if (label.accessibleDescription() != text) {
        label.setAccessibleDescription(text);
    }
}

} // namespace penwright::ui
