/*
 * Stacks the six onboarding steps between a header (title, step caption, progress bar) and a
 * footer with Back and Continue buttons. Every step shares the one OnboardingState owned here.
 * goTo moves between steps, and showFrame redraws the header and footer from the state. On the
 * first show, the state is seeded from stored data and the steps that read it are redrawn. The
 * last step's button hands the collected profiles and settings to the model, but only once a
 * retention policy is chosen.
 */
#include "ui/onboarding/OnboardingView.hpp"

#include "app/AppModel.hpp"
#include "ui/onboarding/ContactsStep.hpp"
#include "ui/onboarding/FinishStep.hpp"
#include "ui/onboarding/IntroSteps.hpp"
#include "ui/onboarding/OnboardingLayout.hpp"
#include "ui/onboarding/PermissionsStep.hpp"
#include "ui/onboarding/ProfilesStep.hpp"
#include "ui/onboarding/RelaunchAlert.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/BrandMark.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace penwright::ui {
namespace {

// Each step scrolls on its own, so a long step never stretches a short one.
QScrollArea* scrolling(QWidget* step, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(step);
    return area;
}

} // namespace

OnboardingView::OnboardingView(ModelSignals& signals, QWidget* parent)
    : QWidget(parent), signals_(signals), state_(OnboardingState::initial(signals.model().now())) {
    AppModel& model = signals_.model();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(divider(this));

    steps_ = new QStackedWidget(this);
    // Created without a parent; setWidget in scrolling() reparents each step into its scroll area.
    permissions_ = new PermissionsStep(signals_, nullptr);
    contacts_ = new ContactsStep(model, state_, nullptr);
    profiles_ = new ProfilesStep(model, state_, nullptr);
    finish_ = new FinishStep(state_, nullptr);
    // The order must match the Step enum, because goTo uses state_.step directly as the stack
    // index.
    for (QWidget* step : {makeWelcomeStep(nullptr), makePrivacyStep(nullptr),
                          static_cast<QWidget*>(permissions_), static_cast<QWidget*>(contacts_),
                          static_cast<QWidget*>(profiles_), static_cast<QWidget*>(finish_)}) {
        steps_->addWidget(scrolling(step, steps_));
    }
    layout->addWidget(steps_, 1);
    layout->addWidget(divider(this));
    layout->addWidget(makeFooter());

    relaunchAlert_ = new RelaunchAlert(signals_, this);
    // Choosing a contact as Personal replaces state_.personal as a whole, so the profile forms and
    // the finish summary must be redrawn.
    connect(contacts_, &ContactsStep::personalReplaced, this, [this] {
        profiles_->showProfiles();
        finish_->showState();
    });
    // A change on the finish step, such as picking a retention, can enable or disable Start
    // Penwright, so the footer is redrawn.
    connect(finish_, &FinishStep::changed, this, &OnboardingView::showFrame);
    connect(&signals_, &ModelSignals::changed, this, [this](ModelChange change) {
        if (change == ModelChange::permissions) {
            permissions_->showPermissions();
        } else if (change == ModelChange::contacts) {
            contacts_->showContacts();
        }
    });
    // Sets the first caption, progress value and button titles before anything is shown.
    goTo(OnboardingState::welcome);
}

QWidget* OnboardingView::makeHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 16, 24, 14);
    row->setSpacing(12);
    row->addWidget(new BrandMark(36, header));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel* title = strongText("Set up Penwright", header);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    title->setFont(titleFont);
    texts->addWidget(title);
    stepCaption_ = secondaryText("", header);
    texts->addWidget(stepCaption_);
    row->addLayout(texts, 1);
    progress_ = new QProgressBar(header);
    progress_->setFixedWidth(180);
    // The range is 0 to 6 and the value is step + 1, so the welcome step fills one sixth of the
    // bar and the last step fills it all.
    progress_->setRange(0, OnboardingState::stepCount);
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(8);
    progress_->setAccessibleName(uiText("Onboarding progress"));
    row->addWidget(progress_, 0, Qt::AlignVCenter);
    return header;
}

QWidget* OnboardingView::makeFooter() {
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 12, 24, 14);
    back_ = new QPushButton(footer);
    setButtonTitle(back_, "Back");
    styleBordered(back_);
    back_->setMinimumWidth(96);
    back_->setAutoDefault(false);
    row->addWidget(back_);
    row->addStretch(1);
    next_ = new QPushButton(footer);
    next_->setDefault(true);
    next_->setMinimumWidth(140);
    styleProminent(next_);
    row->addWidget(next_);
    // goTo clamps, so Back can never go below the welcome step.
    connect(back_, &QPushButton::clicked, this, [this] { goTo(state_.step - 1); });
    connect(next_, &QPushButton::clicked, this, &OnboardingView::advance);
    return footer;
}

void OnboardingView::showEvent(QShowEvent* event) {
    // Seeding runs before the base show handling, so the first painted frame already holds the
    // stored data.
    seedExistingData();
    QWidget::showEvent(event);
}

void OnboardingView::seedExistingData() {
    if (!state_.seed(signals_.model().data())) {
        return;
    }
    // Only after a real seeding: seed replaced the profiles and settings that these steps display.
    profiles_->showProfiles();
    finish_->showState();
    showFrame();
}

void OnboardingView::goTo(int step) {
    // Clamped to 0..5; for example, 7 becomes 5 and -1 becomes 0.
    state_.step = std::clamp(step, 0, OnboardingState::stepCount - 1);
    steps_->setCurrentIndex(state_.step);
    showFrame();
}

void OnboardingView::showFrame() {
    const int step = state_.step;
    stepCaption_->setText(uiText("Step ") + QString::number(step + 1) + uiText(" of ") +
                          QString::number(OnboardingState::stepCount));
    progress_->setValue(step + 1);
    back_->setVisible(step > 0);
    // For example, step 3 (contacts) reads "Skip / Continue", step 5 reads "Start Penwright" and
    // every other step reads "Continue".
    const char* next = step >= OnboardingState::stepCount - 1 ? "Start Penwright"
                       : step == OnboardingState::contacts    ? "Skip / Continue"
                                                              : "Continue";
    setButtonTitle(next_, next);
    // Always enabled before the last step; on the last step, enabled only once a retention is
    // chosen.
    next_->setEnabled(step < OnboardingState::stepCount - 1 ||
                      state_.retention != RetentionPolicy::unset);
}

void OnboardingView::advance() {
    if (state_.step < OnboardingState::stepCount - 1) {
        goTo(state_.step + 1);
        return;
    }
    // Repeats the rule behind the button's enabled state, so the model never receives an unset
    // retention.
    if (state_.retention == RetentionPolicy::unset) {
        return;
    }
    // The sheet is not closed here; OnboardingSheet accepts itself when the model's data reports
    // onboarding completed.
    signals_.model().completeOnboarding(state_.personal, state_.work, state_.activeProfileID,
                                        state_.retention, state_.launchAtLogin);
}

} // namespace penwright::ui
