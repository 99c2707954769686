/*
 * Shows a Personal card and a Work card, each with a five-field form bound to the matching profile
 * in the shared OnboardingState. Each edit in a form is written straight into that profile,
 * stamped with the model's current time. showProfiles pushes the state's values back into both
 * forms after the profiles were replaced.
 */
#include "ui/onboarding/ProfilesStep.hpp"

#include "app/AppModel.hpp"
#include "ui/onboarding/OnboardingLayout.hpp"
#include "ui/onboarding/OnboardingState.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/ProfileFieldForm.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

namespace penwright::ui {
namespace {

struct ProfileCardShape {
    const char* title;
    const char* symbol;
    // Exactly five field types per card, in the order the form shows them.
    std::array<FieldType, 5> types;
};

constexpr ProfileCardShape personalCard{"Personal",
                                        "person.crop.circle",
                                        {FieldType::firstName, FieldType::lastName,
                                         FieldType::email, FieldType::phone,
                                         FieldType::addressLine1}};
constexpr ProfileCardShape workCard{"Work",
                                    "briefcase",
                                    {FieldType::company, FieldType::jobTitle, FieldType::workEmail,
                                     FieldType::workPhone, FieldType::website}};

} // namespace

ProfilesStep::ProfilesStep(AppModel& model, OnboardingState& state, QWidget* parent)
    : QWidget(parent), model_(model), state_(state) {
    QVBoxLayout* layout = stepLayout(this);
    layout->addWidget(stepTitle("Your two profiles", this));
    layout->addWidget(bodyText("Add the basics now; the full Profile Vault supports structured "
                               "addresses, departments, websites, secondary contact details, and "
                               "custom values.",
                               this));
    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    // Personal is built first; profileCard also stores each form pointer, which showProfiles at
    // the end of the constructor needs.
    cards->addWidget(profileCard(true), 1, Qt::AlignTop);
    cards->addWidget(profileCard(false), 1, Qt::AlignTop);
    layout->addLayout(cards);
    layout->addStretch(1);
    showProfiles();
}

QWidget* ProfilesStep::profileCard(bool personal) {
    const ProfileCardShape& shape = personal ? personalCard : workCard;
    auto* card = new Card(this);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(symbolLabel(shape.symbol, 20, card));
    heading->addWidget(strongText(shape.title, card), 1);
    card->content()->addLayout(heading);
    auto* form = new ProfileFieldForm(uiText(shape.title), shape.types, card);
    // Any change but our own showing of the profile: typed, pasted, or written by assistive
    // technology (which does not count as "edited").
    connect(form, &ProfileFieldForm::edited, this,
            [this, personal](FieldType type, const QString& text) {
                // profile() is resolved at each edit rather than captured, so it still reaches the
                // right profile after state_.personal or state_.work is replaced as a whole.
                profile(personal).setValue(text.toStdString(), type, model_.now());
            });
    (personal ? personalForm_ : workForm_) = form;
    card->content()->addWidget(form);
    return card;
}

UserProfile& ProfilesStep::profile(bool personal) const {
    return personal ? state_.personal : state_.work;
}

void ProfilesStep::showProfiles() {
    // Needs both forms to exist; in the constructor, it runs only after both cards are built.
    personalForm_->showValues(state_.personal.values);
    workForm_->showValues(state_.work.values);
}

} // namespace penwright::ui
