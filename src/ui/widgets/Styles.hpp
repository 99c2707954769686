#pragma once

#include <QColor>
#include <string_view>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace penwright::ui {

// The few text, button and colour treatments the screens share, so every page reads the same.

// Things that are done and working (a granted permission, a fill that went in).
QColor successColor();
// Things that want the user's attention (paused, a relaunch to do).
QColor attentionColor();

// A bold line that heads a card.
void styleHeadline(QLabel* label);
// Small supporting text in the secondary colour.
void styleCaption(QLabel* label);
// Supporting text at the normal size, in the secondary colour.
void styleSecondary(QLabel* label);

// A button's text and accessible name, from one of our texts; "&" shows as itself rather than
// marking a shortcut letter ("Quit & Relaunch").
void setButtonTitle(QAbstractButton* button, std::string_view title);

// The one main action of a group: filled with the accent colour.
void styleProminent(QPushButton* button);
// A secondary action with an outline.
void styleBordered(QPushButton* button);
// A quiet action drawn as accent-coloured text only.
void styleBorderless(QPushButton* button);

} // namespace penwright::ui
