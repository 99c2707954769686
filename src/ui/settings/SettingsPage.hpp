#pragma once

#include <QScrollArea>
#include <string_view>

class QLabel;
class QVBoxLayout;

namespace penwright::ui {

class Card;

// The scrolling page of one settings tab: titled groups of rows stacked from the top.
class SettingsPage : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget* parent = nullptr);

    // Re-reads the model into every control of the page.
    virtual void refresh() = 0;

protected:
    // A new group headed by `title` (none when empty); its rows go into the card's content.
    Card* addSection(std::string_view title);
    // A row of the card: `title` on the left, a value on the right, named by the title.
    QLabel* addValueRow(Card* card, std::string_view title);
    // Supporting text under a group's controls.
    QLabel* addNote(Card* card, std::string_view text);
    QWidget* page() const { return page_; }

private:
    QWidget* page_;
    QVBoxLayout* column_;
};

} // namespace penwright::ui
