#pragma once

#include "SimModel.hpp"

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace penwright::ui_test {

// The application model on the simulated desktop, for tests of the widgets over it.
class UiFixture : public testing::Test, public SimModel {
protected:
    // A text field of the browser with keyboard focus, as the model sees it.
    std::shared_ptr<sim::SimElement> focusField(sim::ElementSpec attributes) {
        attributes.frame = Rect{400, 300, 240, 22};
        auto element = browser.window()->add(std::move(attributes));
        desktop.focus(element);
        model->refreshFocusedField();
        return element;
    }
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
