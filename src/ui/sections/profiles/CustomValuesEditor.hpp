#pragma once

#include "ui/sections/profiles/ProfileDraft.hpp"

#include <QString>
#include <QWidget>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace penwright::ui {

// A profile's custom values as editable label/value pairs, each with its remove button, and a
// button that adds an empty pair. It holds no rows of its own: the profile editor keeps them in
// its draft and shows them here again after every change. A profile holds a handful of these,
// each edited in place, so they are ordinary fields rather than a list view.
class CustomValuesEditor final : public QWidget {
    Q_OBJECT
public:
    CustomValuesEditor(const QString& profileName, QWidget* parent = nullptr);

    // Shows `rows` without reporting them as edits.
    void showRows(const std::vector<CustomValueRow>& rows);
    // Puts the keyboard in the label of the last row (after adding one).
    void focusLastLabel();

Q_SIGNALS:
    void labelEdited(int row, const QString& text);
    void valueEdited(int row, const QString& text);
    void removeRequested(int row);
    void addRequested();

private:
    struct Row {
        QLineEdit* label;
        QLineEdit* value;
        QToolButton* remove;
    };

    void addRow();

    QString profileName_;
    QGridLayout* grid_;
    QLabel* empty_;
    std::vector<Row> rows_;
};

} // namespace penwright::ui
