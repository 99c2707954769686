/*
 * Holds six QActions for the chosen clipboard entry and keeps their text, icon and visibility in
 * step with it. setEntry stores only the entry's id and pinned flag, so the pointer it receives is
 * not kept past the call. Each action's handler works on that stored id and does nothing when no
 * entry is chosen. Pin, split, ungroup and delete call the model directly, while reveal and
 * inspect emit signals for the view. The same actions serve a menu (all, visible) and a bar of
 * buttons (addButtons) that mirror every change to them.
 */
#include "ui/sections/clipboard/ClipboardEntryActions.hpp"

#include "app/AppModel.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>

namespace penwright::ui {

ClipboardEntryActions::ClipboardEntryActions(AppModel& model, QObject* parent)
    : QObject(parent), model_(model), reveal_(makeAction("Reveal value", "eye.slash")),
      pin_(makeAction("Pin", "pin")),
      inspect_(makeAction("Inspect and Correct\u2026", "square.stack.3d.up")),
      split_(makeAction("Split Extracted Values", "scissors")),
      ungroup_(makeAction("Remove from Temporary Record", "rectangle.3.group")),
      remove_(makeAction("Delete", "trash")) {
    // Each acts on the entry chosen when it fires; the model's change then re-chooses.
    connect(reveal_, &QAction::triggered, this, [this] {
        // Each handler checks entryID_, so firing an action with nothing chosen does nothing.
        if (entryID_) {
            Q_EMIT revealToggled(*entryID_);
        }
    });
    connect(pin_, &QAction::triggered, this, [this] {
        if (entryID_) {
            // pinned_ is the state seen at the last setEntry, so this pins an unpinned entry and
            // unpins a pinned one.
            model_.setPinned(!pinned_, *entryID_);
        }
    });
    connect(inspect_, &QAction::triggered, this, [this] {
        if (entryID_) {
            Q_EMIT inspectRequested(*entryID_);
        }
    });
    connect(split_, &QAction::triggered, this, [this] {
        if (entryID_) {
            model_.splitClipboardEntry(*entryID_);
        }
    });
    connect(ungroup_, &QAction::triggered, this, [this] {
        if (entryID_) {
            model_.ungroupClipboardEntry(*entryID_);
        }
    });
    connect(remove_, &QAction::triggered, this, [this] {
        if (entryID_) {
            model_.deleteClipboardEntry(*entryID_);
        }
    });
    // Starts with nothing chosen: every action hidden, and the texts in their "Reveal value" and
    // "Pin" forms.
    setEntry(nullptr, false, false);
}

QAction* ClipboardEntryActions::makeAction(std::string_view text, std::string_view symbol) {
    // The action is parented to this object, so it lives exactly as long as the action set.
    auto* action = new QAction(symbolIcon(symbol), uiText(text), this);
    return action;
}

void ClipboardEntryActions::setEntry(const ClipboardEntry* entry, bool masked, bool maskApplies) {
    // Only the id is copied, so the actions stay usable after the entry object itself is replaced.
    entryID_ = entry != nullptr ? std::optional<Uuid>(entry->id) : std::nullopt;
    pinned_ = entry != nullptr && entry->isPinned;
    // The label names the opposite of the current state: a masked entry offers "Reveal value", an
    // unmasked one "Mask value".
    reveal_->setText(uiText(masked ? "Reveal value" : "Mask value"));
    reveal_->setVisible(entry != nullptr && maskApplies);
    pin_->setText(uiText(pinned_ ? "Unpin" : "Pin"));
    pin_->setIcon(symbolIcon(pinned_ ? "pin.slash" : "pin"));
    pin_->setVisible(entry != nullptr);
    inspect_->setVisible(entry != nullptr);
    // Split appears only when the entry has several extracted values, and ungroup only when it
    // belongs to a group.
    split_->setVisible(entry != nullptr && entry->hasMultipleValues());
    ungroup_->setVisible(entry != nullptr && entry->groupID.has_value());
    remove_->setVisible(entry != nullptr);
}

QList<QAction*> ClipboardEntryActions::all() const {
    return {reveal_, pin_, inspect_, split_, ungroup_, remove_};
}

// Same order as all(), limited to what applies to the current entry; suited to building a context
// menu.
QList<QAction*> ClipboardEntryActions::visible() const {
    QList<QAction*> shown;
    for (QAction* action : all()) {
        if (action->isVisible()) {
            shown << action;
        }
    }
    return shown;
}

void ClipboardEntryActions::addButtons(QHBoxLayout* bar, QWidget* parent) const {
    for (QAction* action : all()) {
        auto* button = new QPushButton(parent);
        styleBordered(button);
        button->setFocusPolicy(Qt::StrongFocus);
        // Copies the action's current state onto the button. It runs once now and again on every
        // changed signal, so each setEntry shows on the buttons too. The button is the
        // connection's context, so the link ends when the button is destroyed.
        const auto follow = [button, action] {
            button->setText(action->text());
            button->setAccessibleName(action->text());
            button->setIcon(action->icon());
            button->setVisible(action->isVisible());
            button->setEnabled(action->isEnabled());
        };
        follow();
        connect(action, &QAction::changed, button, follow);
        // A click goes through the action's trigger, so the button runs exactly the handler the
        // menu item would.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        bar->addWidget(button);
    }
}

} // namespace penwright::ui
