#pragma once

#include "app/ContactRecord.hpp"
#include "fill/RankedCandidate.hpp"
#include "ui/SimModel.hpp"

#include <QList>
#include <QString>
#include <QWidget>
#include <vector>

// Made-up people and values for the pictures; nobody's real data.
namespace penwright::screenshots {

// Onboarded and running: both profiles filled in, two copies in the clipboard history (one of
// them pinned) and a learned field, so the counters are not all zero.
AppModel& demoModel(ui_test::SimModel& sim);

// Focuses a blank e-mail field in the sim browser.
void focusEmailField(ui_test::SimModel& sim);

// About eight values as the picker would rank them: profile values, copies, a pin.
std::vector<RankedCandidate> demoCandidates();

// Two address-book entries.
std::vector<ContactRecord> demoContacts();

// The first widget under `root` with this accessible name, or null.
template <class Widget>
Widget* findNamed(QWidget* root, const QString& name) {
    for (Widget* widget : root->findChildren<Widget*>()) {
        if (widget->accessibleName() == name) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace penwright::screenshots
