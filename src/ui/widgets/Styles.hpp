#pragma once

#include <QColor>
#include <string_view>

class QAbstractButton;
class QAbstractScrollArea;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace penwright::ui {

// The few text, button and colour treatments the screens share, so every page reads the same.

// The system's accent (the palette's highlight): symbols of the flow, the chosen row, focus.
QColor accentColor();
// The blue of the mark, for accents that stand for Penwright itself.
QColor brandColor();
// Things that are done and working (a granted permission, a fill that went in).
QColor successColor();
// Things that want the user's attention (paused, a relaunch to do) and the pin of pinned values.
QColor attentionColor();
// Something that failed (a refused request).
QColor errorColor();
// A colour at `opacity`: secondary text from the text colour (so it follows the theme), faint
// fills and rims.
QColor translucent(const QColor& color, double opacity);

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

// A thin rounded scroll bar without arrows, for lists inside small panels.
void styleThinScrollBar(QAbstractScrollArea* area);

// A thin horizontal line between the parts of a card or a sheet.
QFrame* divider(QWidget* parent);

} // namespace penwright::ui
