#pragma once

#include "ui/sections/profiles/ProfileDraft.hpp"

#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

class CustomValuesEditor;
class ModelSignals;
class ProfileFieldForm;

// The editor of one profile. Edits go into a draft (view state) until "Save Profile" replaces the
// stored profile with the edited copy. When the stored profile changes elsewhere (a contact
// import, another window), fields the draft has not edited show the new values and edited ones
// keep the user's text; edited fields that also changed elsewhere are named under the buttons,
// and "Revert" takes the stored profile back as it is. Nothing typed is ever dropped silently.
class ProfileEditorForm final : public QWidget {
    Q_OBJECT
public:
    ProfileEditorForm(ModelSignals& signals, const UserProfile& profile, QWidget* parent = nullptr);

    const Uuid& profileID() const { return profileID_; }
    bool hasUnsavedEdits() const { return !(draft_ == base_); }
    // Reads the stored profile and the active profile again.
    void refresh();

private:
    const UserProfile* storedProfile() const;
    void showDraft();
    void showStatus();
    void save();
    void revert();
    void importFromContacts();

    ModelSignals& signals_;
    AppModel& model_;
    Uuid profileID_;
    QString name_;
    // The stored profile as the draft last took it in, and the draft.
    ProfileDraft base_;
    ProfileDraft draft_;
    // Edits that were also changed elsewhere since they were made.
    std::vector<FieldType> conflicts_;
    bool customValuesConflict_ = false;

    QLabel* count_;
    QWidget* activeBadge_;
    QPushButton* makeActive_;
    std::vector<ProfileFieldForm*> forms_;
    CustomValuesEditor* customValues_;
    QLabel* status_;
    QPushButton* revert_;
    QPushButton* save_;
};

} // namespace penwright::ui
