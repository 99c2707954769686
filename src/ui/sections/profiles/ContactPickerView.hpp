#pragma once

#include "model/UserProfile.hpp"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

class ContactListModel;
class ModelSignals;

// The sheet that imports one address-book entry into one profile: the loaded contacts with a
// search, or why there are none. Nothing is imported until a row is chosen (activated, or
// "Import" on the current row); each choice imports into this sheet's profile only. "Done"
// closes it.
class ContactPickerView final : public QDialog {
    Q_OBJECT
public:
    // Imports into `profile` (by its id).
    ContactPickerView(ModelSignals& signals, const UserProfile& profile, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showRows();
    void choose(int row);

    AppModel& model_;
    Uuid profileID_;
    QString profileName_;
    ContactListModel* rows_;
    QLineEdit* search_;
    QStackedWidget* stack_;
    QListView* list_;
    QWidget* empty_;
    QWidget* unavailable_;
    QLabel* error_;
    QLabel* status_;
    QPushButton* import_;
};

} // namespace penwright::ui
