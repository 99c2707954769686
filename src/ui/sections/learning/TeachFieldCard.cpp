/*
 * Builds the form that teaches one field mapping and keeps its Teach button in step with what the
 * model would accept. The constructor lays out the hint row, a kind selector whose index also
 * picks the page of the meaning stack (built-in kinds or a custom key), the "Only in" check box
 * and the button, then wires every edit to updateTeachable. refresh reads the focused field and
 * the profiles from the model, so it has to run again whenever those change; it rebuilds the
 * custom-key choices only when they differ from the ones shown. teach hands the entries to the
 * model and clears the hint, which re-runs updateTeachable through textChanged.
 */
#include "ui/sections/learning/TeachFieldCard.hpp"

#include "app/AppModel.hpp"
#include "fields/TextClassifier.hpp"
#include "model/UnicodeText.hpp"
#include "ui/sections/learning/MetadataHint.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace penwright::ui {
namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The kinds a mapping may point at: every field kind the fill may write.
std::vector<FieldType> teachableTypes() {
    std::vector<FieldType> types;
    for (FieldType type : EnumCases<FieldType>::all) {
        // Kinds the fill may not write are left out, so the meaning list can never offer one.
        if (!isBlockedFromAutomaticFill(type)) {
            types.push_back(type);
        }
    }
    return types;
}

} // namespace

// Every child widget is created with this card as its parent, so Qt deletes them with the card;
// the layouts below only place them.
TeachFieldCard::TeachFieldCard(ModelSignals& signals, QWidget* parent)
    : QWidget(parent), signals_(signals), hint_(new QLineEdit(this)),
      useMetadata_(new QPushButton(this)), kind_(new QComboBox(this)),
      meaningPages_(new QStackedWidget(this)), meaning_(new QComboBox(this)),
      customKey_(new QComboBox(this)), customKeyNote_(new QLabel(this)),
      appOnly_(new QCheckBox(this)), teach_(new QPushButton(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this);
    outer->addWidget(card);
    auto* headline = new QLabel(uiText("Teach a field"), card);
    styleHeadline(headline);
    card->content()->addWidget(headline);

    auto* hintRow = new QHBoxLayout;
    hintRow->setSpacing(8);
    const QString prompt = uiText("Visible label, placeholder, or stable Accessibility hint");
    hint_->setPlaceholderText(prompt);
    hint_->setAccessibleName(prompt);
    hint_->setClearButtonEnabled(true);
    hintRow->addWidget(hint_, 1);
    setButtonTitle(useMetadata_, "Use Current Metadata");
    styleBordered(useMetadata_);
    hintRow->addWidget(useMetadata_);
    card->content()->addLayout(hintRow);

    auto* form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    kind_->addItem(uiText("Built-in"));
    kind_->addItem(uiText("Custom value"));
    kind_->setAccessibleName(uiText("Kind"));
    kind_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(kind_);
    kindRow->addStretch(1);
    form->addRow(uiText("Kind"), kindRow);

    for (FieldType type : teachableTypes()) {
        // The item data holds the kind as an int, which teach reads back with
        // currentData().toInt().
        meaning_->addItem(uiText(displayName(type)), static_cast<int>(type));
    }
    meaning_->setAccessibleName(uiText("Meaning"));
    meaning_->setMaxVisibleItems(14);
    const QString customPrompt = uiText("Custom profile value");
    // Typed, or picked from the custom values the profiles hold.
    customKey_->setEditable(true);
    // NoInsert keeps a typed key out of the item list, so the items stay exactly the profiles'
    // keys that refresh compares against.
    customKey_->setInsertPolicy(QComboBox::NoInsert);
    customKey_->lineEdit()->setPlaceholderText(customPrompt);
    customKey_->setAccessibleName(customPrompt);
    customKey_->lineEdit()->setAccessibleName(customPrompt);
    auto* customPage = new QWidget(meaningPages_);
    auto* customColumn = new QVBoxLayout(customPage);
    customColumn->setContentsMargins(0, 0, 0, 0);
    customColumn->setSpacing(4);
    customColumn->addWidget(customKey_);
    customKeyNote_->setText(uiText("No profile has a custom value with this label yet."));
    customKeyNote_->setAccessibleName(customKeyNote_->text());
    styleCaption(customKeyNote_);
    customColumn->addWidget(customKeyNote_);
    // The page order must match kind_'s item order (0 built-in, 1 custom), because the index
    // handler passes the combo's index straight to setCurrentIndex.
    meaningPages_->addWidget(meaning_);
    meaningPages_->addWidget(customPage);
    // As wide as a long kind's name, not the whole card.
    meaningPages_->setMaximumWidth(360);
    form->addRow(uiText("Meaning"), meaningPages_);
    card->content()->addLayout(form);

    card->content()->addWidget(appOnly_);
    auto* note = new QLabel(uiText("Corrections change the destination mapping only. They never "
                                   "rewrite canonical profile values."),
                            card);
    note->setWordWrap(true);
    styleCaption(note);
    card->content()->addWidget(note);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    setButtonTitle(teach_, "Teach");
    styleProminent(teach_);
    teach_->setMinimumWidth(96);
    actions->addWidget(teach_);
    card->content()->addLayout(actions);

    connect(useMetadata_, &QPushButton::clicked, this, [this] { useCurrentMetadata(); });
    connect(teach_, &QPushButton::clicked, this, [this] { teach(); });
    // Return teaches only when the button would, so it cannot get past the checks in
    // updateTeachable.
    connect(hint_, &QLineEdit::returnPressed, this, [this] {
        if (teach_->isEnabled()) {
            teach();
        }
    });
    connect(hint_, &QLineEdit::textChanged, this, [this] { updateTeachable(); });
    connect(customKey_, &QComboBox::currentTextChanged, this, [this] { updateTeachable(); });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int index) {
        meaningPages_->setCurrentIndex(index);
        updateTeachable();
    });
    // Runs once here so the enabled states and key choices match the model before the card is
    // first shown.
    refresh();
}

TeachFieldCard::Kind TeachFieldCard::kind() const {
    // Index 1 is "Custom value", added second; any other index, including -1, counts as built-in.
    return kind_->currentIndex() == 1 ? Kind::custom : Kind::builtIn;
}

void TeachFieldCard::refresh() {
    const AppModel& model = signals_.model();
    const auto& focused = model.focusedField();
    useMetadata_->setEnabled(focused.has_value());

    const std::optional<std::string> appName = focused ? focused->applicationName : std::nullopt;
    const QString title =
        uiText("Only in ") +
        (appName && !appName->empty() ? QString::fromStdString(*appName) : uiText("current app"));
    // Doubling '&' keeps an application name such as "A&B" from being taken as a mnemonic marker;
    // the accessible name keeps the plain title.
    appOnly_->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    appOnly_->setAccessibleName(title);
    // Without a known application the mapping could only be global.
    appOnly_->setEnabled(focused && focused->applicationBundleIdentifier.has_value());

    // The custom values the profiles hold, as choices for the key.
    std::set<std::string> keys;
    // Keys are trimmed and gathered into a set, which sorts and merges them: "Badge " in one
    // profile and "Badge" in another give one choice, "Badge"; keys whose value is blank are left
    // out.
    for (const UserProfile& profile : model.data().profiles) {
        for (const auto& [key, value] : profile.customValues) {
            if (!unicode::isBlank(value) && !unicode::isBlank(key)) {
                keys.insert(unicode::trimmed(key));
            }
        }
    }
    QStringList choices;
    for (const std::string& key : keys) {
        choices << QString::fromStdString(key);
    }
    QStringList shown;
    for (int i = 0; i < customKey_->count(); ++i) {
        shown << customKey_->itemText(i);
    }
    // Rebuilding only when the list differs leaves a key being typed alone; when it is rebuilt,
    // signals are blocked, no item is selected and the typed text is put back.
    if (choices != shown) {
        const QString typed = customKey_->currentText();
        const QSignalBlocker quiet(customKey_);
        customKey_->clear();
        customKey_->addItems(choices);
        customKey_->setCurrentIndex(-1);
        customKey_->setEditText(typed);
    }
    updateTeachable();
}

bool TeachFieldCard::isHeldCustomKey(const QString& key) const {
    const std::string wanted = unicode::trimmed(utf8(key));
    const auto& profiles = signals_.model().data().profiles;
    // A blank key is never held; the trimmed key is looked up as it is, so the match is exact,
    // including case.
    return !wanted.empty() &&
           std::any_of(profiles.begin(), profiles.end(), [&](const UserProfile& profile) {
               const auto found = profile.customValues.find(wanted);
               return found != profile.customValues.end() && !unicode::isBlank(found->second);
           });
}

void TeachFieldCard::updateTeachable() {
    // The model ignores what it cannot store; the form says so before the click.
    bool teachable = !TextClassifier::normalize(utf8(hint_->text())).empty();
    const QString key = customKey_->currentText();
    const bool keyTyped = !unicode::isBlank(utf8(key));
    const bool keyHeld = isHeldCustomKey(key);
    if (kind() == Kind::custom) {
        teachable = teachable && keyHeld;
    }
    // The note appears for any typed key that no profile holds, whichever kind is chosen; for a
    // built-in kind it sits on the hidden page.
    customKeyNote_->setVisible(keyTyped && !keyHeld);
    teach_->setEnabled(teachable);
}

std::optional<std::string> TeachFieldCard::scope() const {
    const auto& focused = signals_.model().focusedField();
    // The mapping is global when the box is unchecked or nothing is focused; a checked box with no
    // bundle identifier also yields none.
    if (!appOnly_->isChecked() || !focused) {
        return std::nullopt;
    }
    return focused->applicationBundleIdentifier;
}

void TeachFieldCard::useCurrentMetadata() {
    const auto& focused = signals_.model().focusedField();
    if (focused) {
        // Only the first descriptive text is used; setText fires textChanged, so the Teach button
        // updates too.
        hint_->setText(QString::fromStdString(hintFromMetadata(focused->metadata)));
    }
}

void TeachFieldCard::teach() {
    AppModel& model = signals_.model();
    // The hint is passed as typed, untrimmed; what the model cannot store it ignores.
    const std::string hint = utf8(hint_->text());
    if (kind() == Kind::custom) {
        model.addCustomLearnedMapping(hint, utf8(customKey_->currentText()), scope());
    } else {
        model.addLearnedMapping(hint, static_cast<FieldType>(meaning_->currentData().toInt()),
                                scope());
    }
    // Clearing the hint disables Teach again through textChanged; the kind, meaning and scope stay
    // as they were for the next mapping.
    hint_->clear();
}

} // namespace penwright::ui
