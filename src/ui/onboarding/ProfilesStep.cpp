#include "ui/onboarding/ProfilesStep.hpp"

#include "app/AppModel.hpp"
#include "ui/onboarding/OnboardingLayout.hpp"
#include "ui/onboarding/OnboardingState.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>

namespace penwright::ui {
namespace {

struct ProfileCardShape {
    const char* title;
    const char* symbol;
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

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(8);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (FieldType type : shape.types) {
        const QString label = uiText(displayName(type));
        auto* edit = new QLineEdit(card);
        edit->setPlaceholderText(label);
        edit->setClearButtonEnabled(true);
        // Both cards hold an e-mail and a phone field: the card's name keeps them apart.
        edit->setAccessibleName(uiText(shape.title) + QLatin1Char(' ') + label);
        form->addRow(secondaryText(displayName(type), card), edit);
        // Any change but our own showing of the profile: typed, pasted, or written by assistive
        // technology (which does not count as "edited").
        connect(edit, &QLineEdit::textChanged, this, [this, personal, type](const QString& text) {
            profile(personal).setValue(text.toStdString(), type, model_.now());
        });
        fields_.push_back(Field{personal, type, edit});
    }
    card->content()->addLayout(form);
    return card;
}

UserProfile& ProfilesStep::profile(bool personal) const {
    return personal ? state_.personal : state_.work;
}

void ProfilesStep::showProfiles() {
    for (const Field& field : fields_) {
        const auto& values = profile(field.personal).values;
        const auto value = values.find(field.type);
        const QString text = value == values.end() ? QString() : qText(value->second);
        if (field.edit->text() != text) {
            const QSignalBlocker quiet(field.edit);
            field.edit->setText(text);
        }
    }
}

} // namespace penwright::ui
