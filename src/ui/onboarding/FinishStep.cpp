/*
 * Shows and edits three onboarding choices held in the shared OnboardingState. The retention
 * policy uses one radio button per case that allCases lists. The default profile uses two
 * checkable buttons styled as a segmented control, and launch at login uses a check box. A user
 * toggle writes straight into the state and emits changed. showState pushes the whole state back
 * into the widgets with signals blocked, so that repainting never writes to the state again. A
 * status line shows whether a retention policy other than unset has been chosen.
 */
#include "ui/onboarding/FinishStep.hpp"

#include "model/RetentionPolicy.hpp"
#include "ui/onboarding/OnboardingLayout.hpp"
#include "ui/onboarding/OnboardingState.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace penwright::ui {
namespace {

// The two profile buttons read as one segmented control.
constexpr const char* segmentStyle =
    "QPushButton { padding: 5px 18px; border: 1px solid palette(mid); background: "
    "palette(button); }"
    "QPushButton:checked { background: palette(highlight); color: palette(highlighted-text); "
    "border-color: palette(highlight); }"
    "QPushButton#first { border-top-left-radius: 6px; border-bottom-left-radius: 6px; }"
    "QPushButton#last { border-top-right-radius: 6px; border-bottom-right-radius: 6px; "
    "border-left: none; }";

// The object name picks the rounded corners in segmentStyle: first rounds the left side, last
// rounds the right side and drops its left border. Turning auto-default off keeps a focused
// segment from becoming the button that Enter presses.
QPushButton* segment(const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setStyleSheet(QLatin1String(segmentStyle));
    button->setMinimumWidth(110);
    return button;
}

int retentionIndex(RetentionPolicy policy) {
    // Gives the policy's position in allCases, which is also the button ID assigned in the
    // constructor; a policy not found maps to 0.
    const auto& cases = allCases<RetentionPolicy>();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i] == policy) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// Checks `button` alone, or no button at all when it is null.
void checkOnly(QButtonGroup* group, QAbstractButton* button) {
    // Blocking the group keeps these programmatic checks from reaching the toggle handlers, which
    // would write to the state and emit changed.
    const QSignalBlocker blocker(group);
    if (button != nullptr) {
        button->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
    // everything is cleared and then restored.
    group->setExclusive(false);
    for (QAbstractButton* each : group->buttons()) {
        each->setChecked(false);
    }
    group->setExclusive(true);
}

} // namespace

FinishStep::FinishStep(OnboardingState& state, QWidget* parent)
    : QWidget(parent), state_(state), retention_(new QButtonGroup(this)),
      profiles_(new QButtonGroup(this)) {
    QVBoxLayout* layout = stepLayout(this);
    layout->addWidget(stepTitle("Choose the rules", this));
    layout->addWidget(
        bodyText("Penwright will not silently choose a clipboard retention period for you.", this));

    auto* card = new Card(this);
    QVBoxLayout* content = card->content();
    content->setSpacing(8);
    content->addWidget(strongText("Delete unpinned clipboard history", card));
    const auto& cases = allCases<RetentionPolicy>();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const QString label = uiText(rawValue(cases[i]));
        auto* radio = new QRadioButton(label, card);
        radio->setAccessibleName(label);
        // The button ID equals the case's index in allCases, which both retentionIndex and the
        // idToggled handler rely on.
        retention_->addButton(radio, static_cast<int>(i));
        content->addWidget(radio);
    }
    content->addWidget(secondaryText("Pinned items always survive retention cleanup.", card));
    content->addSpacing(6);
    content->addWidget(divider(card));
    content->addSpacing(6);

    auto* profileRow = new QHBoxLayout;
    profileRow->addWidget(strongText("Default active profile", card), 1);
    personal_ = segment("first", card);
    work_ = segment("last", card);
    profiles_->addButton(personal_);
    profiles_->addButton(work_);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    segments->addWidget(personal_);
    segments->addWidget(work_);
    profileRow->addLayout(segments);
    content->addLayout(profileRow);
    content->addSpacing(6);
    content->addWidget(divider(card));
    content->addSpacing(6);

    launchAtLogin_ = new QCheckBox(uiText("Launch Penwright at login"), card);
    launchAtLogin_->setAccessibleName(uiText("Launch Penwright at login"));
    content->addWidget(launchAtLogin_);
    content->addWidget(secondaryText("You can change both settings later.", card));
    layout->addWidget(card);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    statusSymbol_ = new QLabel(this);
    statusSymbol_->setFixedSize(20, 20);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    statusRow->addWidget(statusSymbol_);
    statusRow->addWidget(status_, 1);
    layout->addLayout(statusRow);
    layout->addStretch(1);

    // Toggled, not clicked: assistive technology toggles a radio button without a click.
    connect(retention_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Switching buttons fires one toggle off for the old button and one on for the new; only
        // the on toggle is acted upon.
        if (!checked) {
            return;
        }
        // The id is an index into allCases, as assigned when the radio buttons were added.
        state_.retention = allCases<RetentionPolicy>()[static_cast<std::size_t>(id)];
        showStatus();
        Q_EMIT changed();
    });
    connect(profiles_, &QButtonGroup::buttonToggled, this,
            [this](QAbstractButton* button, bool checked) {
                if (!checked) {
                    return;
                }
                // The state stores the chosen profile's ID, not which button was pressed.
                state_.activeProfileID = button == personal_ ? state_.personal.id : state_.work.id;
                Q_EMIT changed();
            });
    connect(launchAtLogin_, &QCheckBox::toggled, this, [this](bool on) {
        state_.launchAtLogin = on;
        Q_EMIT changed();
    });
    showState();
}

void FinishStep::showState() {
    // Re-checks the radio button for the state's policy, with the group's signals blocked inside
    // checkOnly.
    checkOnly(retention_, retention_->button(retentionIndex(state_.retention)));
    for (QPushButton* button : {personal_, work_}) {
        const std::string& name =
            button == personal_ ? state_.personal.displayName : state_.work.displayName;
        // The user's own name for the profile, shown as written.
        const QString text = QString::fromStdString(name);
        // A single & in a button text would mark a mnemonic and disappear, so it is doubled (R&D
        // becomes R&&D). The accessible name keeps the single &.
        button->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setAccessibleName(text);
    }
    // An identifier that matches neither profile checks neither; completing resolves it.
    checkOnly(profiles_, state_.activeProfileID == state_.personal.id ? personal_
                         : state_.activeProfileID == state_.work.id   ? work_
                                                                      : nullptr);
    {
        // Blocked so that restoring the box does not emit changed.
        const QSignalBlocker blocker(launchAtLogin_);
        launchAtLogin_->setChecked(state_.launchAtLogin);
    }
    // The status depends only on retention, which the first call in this method may have changed
    // on screen.
    showStatus();
}

void FinishStep::showStatus() {
    // Only a policy other than unset counts as ready; the other two choices never block the
    // status.
    const bool ready = state_.retention != RetentionPolicy::unset;
    statusSymbol_->setPixmap(symbolPixmap(ready ? "checkmark.circle.fill" : "arrow.up.circle.fill",
                                          20, ready ? successColor() : attentionColor(),
                                          statusSymbol_->devicePixelRatioF()));
    status_->setText(
        uiText(ready ? "Ready. Penwright will remain local and can be paused at any time."
                     : "Choose a retention policy to continue."));
}

} // namespace penwright::ui
