#pragma once

#include <QWidget>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace penwright::ui {

class ModelSignals;

// Teaching one field: the hint to look for in a control's texts, what it means (a built-in
// field kind or a profile's custom value), and whether only in the focused application. The
// form's entries are the view's own state; "Teach" hands them to the model.
class TeachFieldCard final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { builtIn = 0, custom = 1 };

    explicit TeachFieldCard(ModelSignals& signals, QWidget* parent = nullptr);

    void refresh();

private:
    void useCurrentMetadata();
    void teach();
    void updateTeachable();
    Kind kind() const;
    // The focused application's bundle identifier when "Only in" applies, else none.
    std::optional<std::string> scope() const;
    // Some profile holds a non-blank custom value under this key (trimmed).
    bool isHeldCustomKey(const QString& key) const;

    ModelSignals& signals_;
    QLineEdit* hint_;
    QPushButton* useMetadata_;
    QComboBox* kind_;
    QStackedWidget* meaningPages_;
    QComboBox* meaning_;
    QComboBox* customKey_;
    QLabel* customKeyNote_;
    QCheckBox* appOnly_;
    QPushButton* teach_;
};

} // namespace penwright::ui
