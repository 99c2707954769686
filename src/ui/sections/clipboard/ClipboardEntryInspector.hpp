#pragma once

#include "model/ClipboardEntry.hpp"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;

namespace penwright::ui {

class ModelSignals;

// The sheet for one clipboard entry, known by its id only: its original text (masked like the
// picker masks values, unless revealed here), each extracted value with a kind picker that
// corrects it, and split, ungroup and delete. Once the entry is gone, from here or elsewhere,
// it says so.
class ClipboardEntryInspector final : public QDialog {
    Q_OBJECT
public:
    ClipboardEntryInspector(ModelSignals& signals, const Uuid& entryID, QWidget* parent);

    const Uuid& entryID() const { return entryID_; }
    // False once the entry no longer exists.
    bool showsEntry() const;

private:
    struct ValueRow {
        Uuid valueID;
        QLabel* value;
        QComboBox* type;
    };

    QWidget* makeEntryPage();
    void refresh();
    void rebuildValueRows(const ClipboardEntry& entry);

    ModelSignals& signals_;
    Uuid entryID_;
    // Shows the original and the values unmasked.
    bool revealed_ = false;
    QStackedLayout* pages_ = nullptr;
    QPlainTextEdit* original_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QScrollArea* values_ = nullptr;
    std::vector<ValueRow> valueRows_;
    QPushButton* split_ = nullptr;
    QPushButton* ungroup_ = nullptr;
    QPushButton* delete_ = nullptr;
};

} // namespace penwright::ui
