#pragma once

#include "model/ClipboardEntry.hpp"

#include <QList>
#include <QObject>
#include <optional>

class QAction;
class QHBoxLayout;
class QWidget;

namespace penwright {
class AppModel;
}

namespace penwright::ui {

// What can be done to the chosen clipboard entry, as actions shared by the row's context menu
// and the bar of buttons under the list. Each calls one model operation (or, for reveal and
// inspect, asks the view); only the actions that apply to the entry are visible.
class ClipboardEntryActions final : public QObject {
    Q_OBJECT
public:
    ClipboardEntryActions(AppModel& model, QObject* parent = nullptr);

    // The entry the actions act on, with whether its text is masked now and whether masking
    // applies to it at all; null: nothing chosen, every action hidden.
    void setEntry(const ClipboardEntry* entry, bool masked, bool maskApplies);
    const std::optional<Uuid>& entryID() const { return entryID_; }

    // In menu order.
    QList<QAction*> all() const;
    QList<QAction*> visible() const;

    // One button per action, following its text, icon and visibility.
    void addButtons(QHBoxLayout* bar, QWidget* parent) const;

    QAction* reveal() const { return reveal_; }
    QAction* pin() const { return pin_; }
    QAction* inspect() const { return inspect_; }
    QAction* split() const { return split_; }
    QAction* ungroup() const { return ungroup_; }
    QAction* remove() const { return remove_; }

Q_SIGNALS:
    void revealToggled(const penwright::Uuid& id);
    void inspectRequested(const penwright::Uuid& id);

private:
    QAction* makeAction(std::string_view text, std::string_view symbol);

    AppModel& model_;
    std::optional<Uuid> entryID_;
    bool pinned_ = false;
    QAction* reveal_;
    QAction* pin_;
    QAction* inspect_;
    QAction* split_;
    QAction* ungroup_;
    QAction* remove_;
};

} // namespace penwright::ui
