/*
 * A settings page for the active profile, four app-level switches, the Smart Paste shortcut with
 * its warning, and build information. The profile picker writes to the model when the user picks
 * an entry. refresh rebuilds the picker only when a flattened snapshot of the profiles and the
 * active one differs from the last, and blocks the picker's signals while rebuilding. refresh also
 * resyncs the switches and decides which shortcut warning shows, if any.
 */
#include "ui/settings/GeneralTab.hpp"

#include "app/AppModel.hpp"
#include "ui/settings/SettingToggle.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"
#include "update/UpdateMessages.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace penwright::ui {

GeneralTab::GeneralTab(AppModel& model, QWidget* parent)
    : SettingsPage(parent), model_(model), profile_(new QComboBox(page())) {
    Card* general = addSection("");
    auto* profileRow = new QHBoxLayout;
    auto* profileLabel = new QLabel(uiText("Active profile"), general);
    profileLabel->setBuddy(profile_);
    profile_->setParent(general);
    profile_->setAccessibleName(uiText("Active profile"));
    profileRow->addWidget(profileLabel);
    profileRow->addStretch(1);
    profileRow->addWidget(profile_);
    general->content()->addLayout(profileRow);
    // activated fires only on a user's choice, never on the setCurrentIndex in refresh. An item
    // whose data does not parse as a Uuid is ignored.
    connect(profile_, &QComboBox::activated, this, [this](int index) {
        if (const auto id = Uuid::parse(profile_->itemData(index).toString().toStdString())) {
            model_.setActiveProfile(*id);
        }
    });

    // Each entry pairs a title with the AppSettings bool it controls; SettingToggle reads and
    // writes that field.
    const std::pair<const char*, bool AppSettings::*> switches[] = {
        {"Launch Penwright at login", &AppSettings::launchAtLogin},
        {"Automatically check for direct-download updates", &AppSettings::automaticUpdateCheck},
        {"Show Penwright in the Dock", &AppSettings::showDockIcon},
        {"Show a confirmation after filling", &AppSettings::showFillConfirmation},
    };
    for (const auto& [title, field] : switches) {
        auto* toggle = new SettingToggle(model, title, field, general);
        general->content()->addWidget(toggle);
        toggles_.push_back(toggle);
    }

    Card* shortcut = addSection("");
    QLabel* keys = addValueRow(shortcut, "Smart Paste shortcut");
    setLabelValue(*keys, smartPasteShortcutText());
    shortcutWarning_ = new QWidget(shortcut);
    auto* warningRow = new QHBoxLayout(shortcutWarning_);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(6);
    // The warning symbol never changes. refresh only rewrites the text and the visibility.
    auto* warningSymbol = new SymbolLabel({}, 16, shortcutWarning_);
    warningSymbol->setSymbol("exclamationmark.triangle.fill", attentionColor());
    shortcutWarningText_ = new QLabel(shortcutWarning_);
    shortcutWarningText_->setWordWrap(true);
    warningRow->addWidget(warningSymbol, 0, Qt::AlignTop);
    warningRow->addWidget(shortcutWarningText_, 1);
    shortcut->content()->addWidget(shortcutWarning_);

    Card* about = addSection("About");
    setLabelValue(*addValueRow(about, "Version"), versionText());
    setLabelValue(*addValueRow(about, "Platform"),
                  uiText("macOS 14+ \u00B7 Apple Silicon and Intel"));
    addNote(about, "Direct-release updates are configured via Info.plist, UserDefaults, or the "
                   "PENWRIGHT_UPDATE_FEED_URL environment variable. They require a signed release "
                   "feed, Developer ID signing, and notarization credentials.");
    // Said plainly, since the switch above would otherwise seem to do nothing.
    if (!model_.updateController().hasReleaseKey()) {
        addNote(about, update_messages::noReleaseKey);
    }
    refresh();
}

// PENWRIGHT_VERSION must expand to a string literal, since it is joined with the suffix at compile
// time.
QString GeneralTab::versionText() {
    // Every build of this tree is made from source here: no signed release exists yet.
    return QStringLiteral(PENWRIGHT_VERSION " (local source build)");
}

void GeneralTab::refresh() {
    // The snapshot is the active id, then the id and name of each profile. For example, active A
    // with profiles A "Work" and B "Home" gives [A, A, Work, B, Home]. A new active profile, a
    // rename, a reorder, an addition or a removal each changes it.
    std::vector<std::string> profiles{model_.data().activeProfileID.string()};
    for (const UserProfile& profile : model_.data().profiles) {
        profiles.push_back(profile.id.string());
        profiles.push_back(profile.displayName);
    }
    if (profiles != listedProfiles_) {
        listedProfiles_ = std::move(profiles);
        // The blocker keeps the clear and the refill from emitting any of the picker's signals
        // while the list is rebuilt.
        const QSignalBlocker quiet(profile_);
        profile_->clear();
        for (const UserProfile& profile : model_.data().profiles) {
            profile_->addItem(uiText(profile.displayName),
                              QString::fromStdString(profile.id.string()));
            if (profile.id == model_.data().activeProfileID) {
                profile_->setCurrentIndex(profile_->count() - 1);
            }
        }
    }
    for (SettingToggle* toggle : toggles_) {
        toggle->refresh();
    }
    // Another program holding the keys is one thing; a desktop that gives out no shortcut (or
    // whose user declined it) is another, with its own remedy. Nothing shows while the desktop
    // has yet to answer.
    const GlobalHotKeyManager& hotKey = model_.hotKey();
    const auto error = hotKey.registrationError;
    // An unavailable or declined registration picks the desktop text. Any other error falls to the
    // "already registered by another app" text.
    const bool desktopRefused =
        error == HotKeyRegistering::unavailableStatus || error == HotKeyRegistering::declinedStatus;
    const QString warning =
        desktopRefused
            ? uiText("This desktop gives Penwright no global shortcut. Security \u2192 This "
                     "desktop says how to add one.")
            : uiText("\u2318\u21E7V is already registered by another app.");
    shortcutWarningText_->setText(warning);
    shortcutWarningText_->setAccessibleName(warning);
    // The warning shows only when the hot key is unavailable, registration is no longer pending
    // and the session has no custom shortcut. For example, while registration is pending it stays
    // hidden whatever the error says.
    shortcutWarning_->setVisible(!model_.hotKeyAvailable() && !hotKey.isPending() &&
                                 !model_.session().customShortcut);
}

} // namespace penwright::ui
