/*
 * Builds one profile's card and keeps its draft and the stored state the draft started from
 * (base_) in step with the model. Typing in fields or custom rows writes straight into draft_ and
 * redraws only the status. Adding or removing a row changes the row count, so everything is
 * redrawn through showDraft. refresh rebases the draft when the stored profile no longer equals
 * base_ and collects conflicts. showStatus drops conflicts the user has undone and picks the
 * message and the enabled buttons. save writes draft_ through the model and then reverts, so base_
 * and draft_ both become the newly stored form.
 */
#include "ui/sections/profiles/ProfileEditorForm.hpp"

#include "app/AppModel.hpp"
#include "model/ProfileSection.hpp"
#include "ui/sections/profiles/ContactPickerView.hpp"
#include "ui/sections/profiles/CustomValuesEditor.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/ProfileFieldForm.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace penwright::ui {
namespace {

// A bold heading at the label's default size.
QLabel* sectionTitle(std::string_view text, QWidget* parent) {
    auto* label = new QLabel(uiText(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// base_ is declared before draft_, so draft_(base_) copies a base_ that is already built.
ProfileEditorForm::ProfileEditorForm(ModelSignals& signals, const UserProfile& profile,
                                     QWidget* parent)
    : QWidget(parent), signals_(signals), model_(signals.model()), profileID_(profile.id),
      name_(QString::fromStdString(profile.displayName)), base_(ProfileDraft::of(profile)),
      draft_(base_) {
    setAccessibleName(name_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this);
    outer->addWidget(card);
    QVBoxLayout* content = card->content();
    content->setSpacing(12);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto* symbol = new SymbolLabel({}, 26, card);
    symbol->setSymbol(systemImage(profile.kind), accentColor());
    heading->addWidget(symbol, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new QLabel(name_, card);
    styleHeadline(title);
    count_ = new QLabel(card);
    // The accessible name carries the profile name, so the counts of several editors can be told
    // apart.
    count_->setAccessibleName(name_ + uiText(" populated values"));
    styleCaption(count_);
    titles->addWidget(title);
    titles->addWidget(count_);
    heading->addLayout(titles, 1);

    activeBadge_ = new QWidget(card);
    auto* badge = new QHBoxLayout(activeBadge_);
    badge->setContentsMargins(0, 0, 0, 0);
    badge->setSpacing(4);
    auto* check = new SymbolLabel({}, 16, activeBadge_);
    check->setSymbol("checkmark", successColor());
    auto* activeText = new QLabel(uiText("Active profile"), activeBadge_);
    activeText->setAccessibleName(uiText("Active profile"));
    badge->addWidget(check);
    badge->addWidget(activeText);
    heading->addWidget(activeBadge_, 0, Qt::AlignTop);
    makeActive_ = new QPushButton(card);
    setButtonTitle(makeActive_, "Make Active");
    // Both editors may show one.
    makeActive_->setAccessibleName(uiText("Make ") + name_ + uiText(" Active"));
    styleBordered(makeActive_);
    heading->addWidget(makeActive_, 0, Qt::AlignTop);
    content->addLayout(heading);

    auto* import = new QPushButton(symbolIcon("person.crop.circle.badge.plus"), QString(), card);
    setButtonTitle(import, "Import from Contacts");
    import->setAccessibleName(uiText("Import from Contacts into ") + name_);
    styleBordered(import);
    content->addWidget(import, 0, Qt::AlignLeft);

    // One field form per section, in the same section order that editableFieldTypes uses, so
    // together the forms cover every kind in draft_.values.
    for (ProfileSection section : EnumCases<ProfileSection>::all) {
        content->addWidget(divider(card));
        content->addWidget(sectionTitle(rawValue(section), card));
        const std::vector<FieldType> types = fieldTypes(section);
        auto* form = new ProfileFieldForm(name_, types, card);
        // Typing updates the draft and the status only; the forms are not redrawn here.
        connect(form, &ProfileFieldForm::edited, this, [this](FieldType type, const QString& text) {
            draft_.values[type] = text.toStdString();
            showStatus();
        });
        content->addWidget(form);
        forms_.push_back(form);
    }

    // Runs once every form has been built, over all of them together.
    ProfileFieldForm::alignLabels(forms_);

    content->addWidget(divider(card));
    content->addWidget(sectionTitle("Custom values", card));
    customValues_ = new CustomValuesEditor(name_, card);
    content->addWidget(customValues_);
    content->addStretch(1);
    connect(customValues_, &CustomValuesEditor::labelEdited, this,
            [this](int row, const QString& text) {
                // at() throws for an index outside the draft's rows. The editor's rows come from
                // showRows(draft_.customValues), so indices match as long as each add and each
                // remove redraws the rows.
                draft_.customValues.at(static_cast<std::size_t>(row)).label = text.toStdString();
                showStatus();
            });
    connect(customValues_, &CustomValuesEditor::valueEdited, this,
            [this](int row, const QString& text) {
                draft_.customValues.at(static_cast<std::size_t>(row)).value = text.toStdString();
                showStatus();
            });
    connect(customValues_, &CustomValuesEditor::removeRequested, this, [this](int row) {
        // Removing a row shifts the indices after it, so the rows are shown again from the draft
        // to renumber them.
        draft_.customValues.erase(draft_.customValues.begin() + row);
        showDraft();
    });
    connect(customValues_, &CustomValuesEditor::addRequested, this, [this] {
        // The empty row is added and shown before the focus moves, so focusLastLabel finds the new
        // row.
        draft_.customValues.push_back({});
        showDraft();
        customValues_->focusLastLabel();
    });

    content->addWidget(divider(card));
    status_ = new QLabel(card);
    status_->setWordWrap(true);
    status_->setAccessibleName(name_ + uiText(" status"));
    content->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    revert_ = new QPushButton(card);
    setButtonTitle(revert_, "Revert");
    revert_->setAccessibleName(uiText("Revert ") + name_ + uiText(" Profile"));
    styleBorderless(revert_);
    save_ = new QPushButton(card);
    setButtonTitle(save_, "Save Profile");
    save_->setAccessibleName(uiText("Save ") + name_ + uiText(" Profile"));
    styleProminent(save_);
    buttons->addWidget(revert_);
    buttons->addWidget(save_);
    content->addLayout(buttons);

    // Changes only the model; the badge and the button follow from refresh.
    connect(makeActive_, &QPushButton::clicked, this,
            [this] { model_.setActiveProfile(profileID_); });
    connect(import, &QPushButton::clicked, this, &ProfileEditorForm::importFromContacts);
    connect(revert_, &QPushButton::clicked, this, &ProfileEditorForm::revert);
    connect(save_, &QPushButton::clicked, this, &ProfileEditorForm::save);
    // At this point base_ equals the stored profile, so refresh skips the rebase and just shows
    // the draft, the count and the active state.
    refresh();
}

// The profile is looked up by id on every call; the result is null once the profile is no longer
// in the model.
const UserProfile* ProfileEditorForm::storedProfile() const {
    const auto& profiles = model_.data().profiles;
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [this](const UserProfile& p) { return p.id == profileID_; });
    return found == profiles.end() ? nullptr : &*found;
}

void ProfileEditorForm::refresh() {
    const UserProfile* stored = storedProfile();
    if (stored == nullptr) {
        return; // gone with an erase; the screen builds new editors
    }
    const ProfileDraft now = ProfileDraft::of(*stored);
    // Rebases only when the stored profile has moved since base_; otherwise the draft and the
    // conflicts stay as they are.
    if (!(now == base_)) {
        const ProfileDraft::Conflicts conflicts = draft_.rebase(base_, now);
        for (FieldType type : conflicts.fields) {
            // Conflicts build up across refreshes without duplicates. A field stays listed until
            // showStatus finds it typed back to base_ or revert clears the list.
            if (std::find(conflicts_.begin(), conflicts_.end(), type) == conflicts_.end()) {
                conflicts_.push_back(type);
            }
        }
        // Once raised, the flag stays set until showStatus finds the rows back at base_ or revert
        // clears it.
        customValuesConflict_ = customValuesConflict_ || conflicts.customValues;
        // base_ now matches the stored profile, so the next comparison measures only later
        // changes.
        base_ = now;
    }
    setLabelValue(*count_,
                  QString::number(stored->populatedValueCount()) + uiText(" populated values"));
    const bool active = model_.data().activeProfileID == profileID_;
    activeBadge_->setVisible(active);
    makeActive_->setVisible(!active);
    showDraft();
}

void ProfileEditorForm::showDraft() {
    for (ProfileFieldForm* form : forms_) {
        form->showValues(draft_.values);
    }
    customValues_->showRows(draft_.customValues);
    showStatus();
}

void ProfileEditorForm::showStatus() {
    // A conflict the user has since typed away (back to the stored text) is no longer one.
    std::erase_if(conflicts_, [this](FieldType type) {
        return draft_.values.at(type) == base_.values.at(type);
    });
    // The same holds for custom values: the flag drops once the draft's rows equal base_ again.
    customValuesConflict_ = customValuesConflict_ && !(draft_.customValues == base_.customValues);
    const bool dirty = hasUnsavedEdits();
    const std::string_view problem = draft_.customValuesProblem();
    QString text;
    QColor colour;
    // A custom-values problem takes precedence over conflicts, and conflicts over the plain
    // unsaved note. With none of them the text stays empty and the label hides.
    if (!problem.empty()) {
        text = uiText(problem);
        colour = errorColor();
    } else if (!conflicts_.empty() || customValuesConflict_) {
        QStringList names;
        for (FieldType type : conflicts_) {
            names << uiText(displayName(type));
        }
        if (customValuesConflict_) {
            names << uiText("Custom values");
        }
        text = uiText("Also changed elsewhere: ") + names.join(QStringLiteral(", ")) +
               uiText(". Saving keeps your edits; Revert shows the stored values.");
        colour = attentionColor();
    } else if (dirty) {
        text = uiText("Unsaved changes");
    }
    QPalette palette = status_->palette();
    palette.setColor(QPalette::WindowText,
                     colour.isValid() ? colour : this->palette().color(QPalette::PlaceholderText));
    status_->setPalette(palette);
    setLabelValue(*status_, text);
    status_->setVisible(!text.isEmpty());
    revert_->setEnabled(dirty);
    // Save needs edits and no custom-values problem; Revert needs edits only.
    save_->setEnabled(dirty && problem.empty());
}

void ProfileEditorForm::save() {
    const UserProfile* stored = storedProfile();
    // The custom-values check runs here as well as through the disabled button; a deleted profile
    // saves nothing.
    if (stored == nullptr || !draft_.customValuesProblem().empty()) {
        return;
    }
    // appliedTo starts from the stored profile, so parts of the profile the draft does not hold
    // stay as they are stored.
    model_.replaceProfile(draft_.appliedTo(*stored, model_.now()));
    // The stored form (blank custom rows dropped, labels trimmed and sorted) is the new start.
    revert();
}

void ProfileEditorForm::revert() {
    // If the profile is gone, base_ keeps its last state and the draft goes back to that.
    if (const UserProfile* stored = storedProfile()) {
        base_ = ProfileDraft::of(*stored);
    }
    draft_ = base_;
    conflicts_.clear();
    customValuesConflict_ = false;
    showDraft();
}

void ProfileEditorForm::importFromContacts() {
    const UserProfile* profile = storedProfile();
    if (profile == nullptr) {
        return;
    }
    // The picker is parented to the form and deleted when it closes. It gets the profile as stored
    // now, not the draft.
    auto* picker = new ContactPickerView(signals_, *profile, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->open();
    // Contacts start loading after the picker is open.
    model_.startLoadContacts();
}

} // namespace penwright::ui
