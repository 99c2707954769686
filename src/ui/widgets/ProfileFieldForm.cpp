/*
 * Builds one row per requested field kind, in the order given, each a captioned line edit whose
 * changes are re-sent as edited with that kind. showValues writes model values back with signals
 * blocked, so shown values never come back as edits. alignLabels lines up several forms by giving
 * all their captions the widest caption's width.
 */
#include "ui/widgets/ProfileFieldForm.hpp"

#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace penwright::ui {

ProfileFieldForm::ProfileFieldForm(const QString& profileName, std::span<const FieldType> types,
                                   QWidget* parent)
    : QWidget(parent) {
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(8);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (FieldType type : types) {
        const QString label = uiText(displayName(type));
        auto* edit = new QLineEdit(this);
        edit->setPlaceholderText(label);
        edit->setClearButtonEnabled(true);
        edit->setAccessibleName(profileName + QLatin1Char(' ') + label);
        auto* caption = new QLabel(label, this);
        caption->setWordWrap(true);
        styleSecondary(caption);
        // The buddy tie lets Qt report the caption to assistive technology as this field's label.
        caption->setBuddy(edit);
        form->addRow(caption, edit);
        connect(edit, &QLineEdit::textChanged, this,
                [this, type](const QString& text) { Q_EMIT edited(type, text); });
        fields_.push_back(Field{type, edit});
        labels_.push_back(caption);
    }
}

void ProfileFieldForm::showValues(const std::map<FieldType, std::string>& values) {
    for (const Field& field : fields_) {
        const auto value = values.find(field.type);
        const QString text =
            value == values.end() ? QString() : QString::fromStdString(value->second);
        // Skipping an unchanged field avoids setText, which would move the cursor to the end while
        // the user is typing.
        if (field.edit->text() != text) {
            // The blocker mutes textChanged only for this assignment, so edited fires for user
            // changes and never for shown values.
            const QSignalBlocker quiet(field.edit);
            field.edit->setText(text);
        }
    }
}

QLineEdit* ProfileFieldForm::field(FieldType type) const {
    for (const Field& field : fields_) {
        if (field.type == type) {
            return field.edit;
        }
    }
    // If a kind were passed twice, its first row would be the one returned.
    return nullptr;
}

void ProfileFieldForm::alignLabels(std::span<ProfileFieldForm* const> forms) {
    int width = 0;
    for (const ProfileFieldForm* form : forms) {
        for (const QLabel* label : form->labels_) {
            // First pass over all forms: captions 60 and 90 pixels wide give every caption a
            // minimum width of 90.
            width = std::max(width, label->sizeHint().width());
        }
    }
    for (ProfileFieldForm* form : forms) {
        for (QLabel* label : form->labels_) {
            label->setMinimumWidth(width);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

} // namespace penwright::ui
