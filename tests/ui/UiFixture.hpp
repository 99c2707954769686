#pragma once

#include "app/AppModel.hpp"
#include "platform/sim/SimContacts.hpp"
#include "platform/sim/SimDesktop.hpp"
#include "platform/sim/SimHotKey.hpp"
#include "platform/sim/SimLoginItems.hpp"
#include "platform/sim/SimOwnerAuthenticator.hpp"
#include "platform/sim/SimRelaunch.hpp"
#include "platform/sim/SimSessionEvents.hpp"
#include "platform/sim/SimSystemSettings.hpp"
#include "store/FixedKeyProvider.hpp"
#include "support/RecordingPresenters.hpp"
#include "support/RecordingToast.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "unit/StoreTestSupport.hpp"

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace penwright::ui_test {

// The application model on the simulated desktop, as the widgets under test see it. The
// toast and picker that the model drives are recorders; tests of the real panels build them
// directly.
class UiFixture : public testing::Test {
protected:
    static constexpr std::array<std::uint8_t, 32> vaultKey{
        1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

    AppModel& makeModel() {
        model = std::make_unique<AppModel>(AppEnvironment{
            desktop.services(), hotKey, contacts, owner, sessionEvents, loginItems, systemSettings,
            relaunch, shell, toast, picker, [this] { return screenCaptureAllowed; },
            std::make_shared<FixedKeyProvider>(vaultKey), dir / "Penwright.vault",
            dir / "personal-profile.json"});
        signals = std::make_unique<ui::ModelSignals>(*model);
        return *model;
    }
    // Onboarded and started, with an e-mail address in the personal profile.
    AppModel& onboardedModel() {
        AppModel& m = makeModel();
        UserProfile personal = m.data().profiles[0];
        personal.values[FieldType::email] = "jane@home.test";
        m.completeOnboarding(personal, m.data().profiles[1], personal.id, RetentionPolicy::weekly,
                             false);
        m.start();
        return m;
    }
    void advance(double seconds) { desktop.scheduler().advance(seconds); }
    // A text field of the browser with keyboard focus, as the model sees it.
    std::shared_ptr<sim::SimElement> focusField(sim::ElementSpec spec) {
        spec.frame = Rect{400, 300, 240, 22};
        auto element = browser.window()->add(std::move(spec));
        desktop.focus(element);
        model->refreshFocusedField();
        return element;
    }

    store_test::TempDir dir;
    sim::SimDesktop desktop;
    sim::SimApplication& browser = desktop.addApplication({101, "Browser", "org.example.browser"});
    sim::SimHotKey hotKey{desktop.scheduler()};
    sim::SimContacts contacts;
    sim::SimOwnerAuthenticator owner;
    sim::SimSessionEvents sessionEvents;
    sim::SimLoginItems loginItems;
    sim::SimSystemSettings systemSettings;
    sim::SimRelaunch relaunch;
    bool screenCaptureAllowed = true; // what the screen-recording probe answers
    test_support::RecordingShell shell;
    test_support::RecordingToast toast;
    test_support::RecordingPicker picker;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ui::ModelSignals> signals;
};

// The one widget under `root` whose accessible name is `name` (the way our end-to-end tests and
// screen readers find controls); null when there is none or more than one.
template <class Widget>
Widget* named(QWidget* root, const QString& name) {
    Widget* found = nullptr;
    for (Widget* widget : root->findChildren<Widget*>()) {
        if (widget->accessibleName() == name) {
            if (found != nullptr) {
                ADD_FAILURE() << "two widgets named " << name.toStdString();
                return nullptr;
            }
            found = widget;
        }
    }
    return found;
}

// Whether a widget would be seen: shown itself and by every parent up to `root`.
inline bool shownIn(const QWidget* widget, const QWidget* root) {
    return widget != nullptr && widget->isVisibleTo(root);
}

} // namespace penwright::ui_test
