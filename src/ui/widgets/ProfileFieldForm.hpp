#pragma once

#include "model/FieldType.hpp"

#include <QString>
#include <QWidget>
#include <map>
#include <span>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace penwright::ui {

// Text fields for some kinds of one profile's values, each labelled with the kind's name. The
// fields' accessible names carry the profile's name ("Personal Email"): the two profiles' forms
// sit side by side and both hold an e-mail and a phone field.
class ProfileFieldForm final : public QWidget {
    Q_OBJECT
public:
    ProfileFieldForm(const QString& profileName, std::span<const FieldType> types,
                     QWidget* parent = nullptr);

    // Shows `values` (empty fields for kinds it lacks) without reporting them as edits.
    void showValues(const std::map<FieldType, std::string>& values);
    // The field of a kind the form holds, else null.
    QLineEdit* field(FieldType type) const;

    // Gives several forms stacked in one column the same label width, so their fields line up.
    static void alignLabels(std::span<ProfileFieldForm* const> forms);

Q_SIGNALS:
    // Any change but showValues(): typed, pasted, cleared, or written by assistive technology.
    void edited(penwright::FieldType type, const QString& text);

private:
    struct Field {
        FieldType type;
        QLineEdit* edit;
    };
    std::vector<Field> fields_;
    std::vector<QLabel*> labels_;
};

} // namespace penwright::ui
