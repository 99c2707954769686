/*
 * A privacy settings page with three parts: the master pause switch, clipboard retention (policy,
 * item limit, two switches and a clear button), and fixed statements about local-only processing.
 * Each control writes through the model only on a user action: a click, an activation or a
 * confirmed dialog. refresh pulls the model's state back into the controls with their signals
 * blocked, so that state is not written back. The constructor runs refresh once.
 */
#include "ui/settings/PrivacyTab.hpp"

#include "app/AppModel.hpp"
#include "ui/settings/Confirmation.hpp"
#include "ui/settings/HistoryLimitBox.hpp"
#include "ui/settings/SettingToggle.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace penwright::ui {
namespace {

// A label on the left and its control on the right.
void addLabelledRow(Card* card, std::string_view title, QWidget* control) {
    // The buddy ties the label to the control for mnemonics and accessibility. Adding the control
    // to the row places it in the card's layout.
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(uiText(title), card);
    label->setBuddy(control);
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(control);
    card->content()->addLayout(row);
}

} // namespace

PrivacyTab::PrivacyTab(AppModel& model, QWidget* parent) : SettingsPage(parent), model_(model) {
    Card* master = addSection("Master privacy switch");
    pause_ = new QCheckBox(uiText("Pause Penwright"), master);
    pause_->setAccessibleName(uiText("Pause Penwright"));
    // clicked is used because setChecked in refresh does not emit it; only a user's click reaches
    // setPaused.
    connect(pause_, &QCheckBox::clicked, this, [this](bool on) { model_.setPaused(on); });
    master->content()->addWidget(pause_);
    addNote(master, "Pause stops clipboard capture, Accessibility inspection, OCR, autofill, and "
                    "local learning together.");

    Card* retention = addSection("Clipboard retention");
    retention_ = new QComboBox(retention);
    retention_->setAccessibleName(uiText("Delete unpinned history"));
    // Each item's data is the policy's int value. refresh looks it up with findData, so the order
    // of the list does not matter to the match.
    for (const RetentionPolicy policy : EnumCases<RetentionPolicy>::all) {
        retention_->addItem(uiText(rawValue(policy)), static_cast<int>(policy));
    }
    // The settings update applies the retention to the history itself, before it saves.
    connect(retention_, &QComboBox::activated, this, [this](int index) {
        // Only values the loop above stored can come back here, so the cast always yields a listed
        // policy.
        const auto policy = static_cast<RetentionPolicy>(retention_->itemData(index).toInt());
        model_.updateSettings([policy](AppSettings& settings) { settings.retention = policy; });
    });
    addLabelledRow(retention, "Delete unpinned history", retention_);
    // The box writes historyLimit itself. This page only calls its refresh.
    historyLimit_ = new HistoryLimitBox(model, retention);
    addLabelledRow(retention, "Maximum retained items: ", historyLimit_);
    // Each entry pairs a title with the AppSettings bool that its SettingToggle reads and writes.
    const std::pair<const char*, bool AppSettings::*> switches[] = {
        {"Capture rich text when available", &AppSettings::captureRichText},
        {"Mask sensitive values in history", &AppSettings::maskSensitiveValues},
    };
    for (const auto& [title, field] : switches) {
        auto* toggle = new SettingToggle(model, title, field, retention);
        retention->content()->addWidget(toggle);
        toggles_.push_back(toggle);
    }
    auto* clear = new QPushButton(retention);
    setButtonTitle(clear, "Clear Recent History\u2026");
    styleBordered(clear);
    // The clear runs only when the user confirms. The dialog text points out that pinned items
    // remain.
    connect(clear, &QPushButton::clicked, this, [this] {
        openConfirmation(this,
                         {"Clear recent clipboard history?", "Pinned items remain available.",
                          "Clear Recent History"},
                         [this] { model_.clearRecentClipboard(); });
    });
    retention->content()->addWidget(clear, 0, Qt::AlignLeft);

    Card* local = addSection("Local-only processing");
    // These are fixed statements, each paired with a symbol name. They are bound to no setting and
    // are not refreshed.
    const std::pair<const char*, const char*> lines[] = {
        {"AES-GCM encrypted store; key in macOS Keychain", "lock.fill"},
        {"No network client, cloud, LLM, analytics, telemetry, or browser extension",
         "network.slash"},
        {"OCR crops remain in memory and are never saved", "viewfinder.circle"},
    };
    for (const auto& [text, symbol] : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* icon = new SymbolLabel({}, 16, local);
        icon->setSymbol(symbol, brandColor());
        auto* label = new QLabel(uiText(text), local);
        label->setWordWrap(true);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(label, 1);
        local->content()->addLayout(row);
    }
    refresh();
}

void PrivacyTab::refresh() {
    const AppSettings& settings = model_.data().settings;
    {
        // Each blocker sits in its own braces, so it ends right after its one update.
        const QSignalBlocker quiet(pause_);
        pause_->setChecked(settings.isPaused);
    }
    {
        const QSignalBlocker quiet(retention_);
        // If the stored policy is not in the list, findData returns -1 and the picker shows no
        // selection.
        retention_->setCurrentIndex(retention_->findData(static_cast<int>(settings.retention)));
    }
    historyLimit_->refresh();
    for (SettingToggle* toggle : toggles_) {
        toggle->refresh();
    }
}

} // namespace penwright::ui
