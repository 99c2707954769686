/*
 * Tests RestartNotice, which is built on the fixture's signals with two callbacks: one returns the
 * list of hidden applications and counts its calls, the other returns the window. When
 * accessibility is granted while the app is running, the notice names the applications to restart,
 * after a single lookup. No notice appears when the list is empty or when access was already on at
 * start. grant requests access, marks the desktop as trusted and advances the clock so the change
 * is noticed.
 */
#include "ui/shell/RestartNotice.hpp"

#include "UiFixture.hpp"

#include <QMessageBox>
#include <gtest/gtest.h>

namespace penwright::ui_test {
namespace {

class RestartNoticeTest : public UiFixture {
protected:
    // Replacing window destroys the previous window and the notice it owns, so a test can call
    // makeNotice twice.
    void makeNotice() {
        window = std::make_unique<QWidget>();
        notice = new ui::RestartNotice(
            *signals,
            [this] {
                // Counting lookups lets tests prove the list is asked for once per grant and not
                // on every refresh.
                ++lookups;
                return hidden;
            },
            [this] { return window.get(); }, window.get());
    }
    void grant() {
        model->permissions().requestAccessibility();
        desktop.trusted = true; // the user allows it
        advance(1);
    }

    std::vector<std::string> hidden{"Firefox", "Text Editor"};
    int lookups = 0;
    std::unique_ptr<QWidget> window;
    ui::RestartNotice* notice = nullptr; // owned by the window
};

TEST_F(RestartNoticeTest, TurningAccessibilityOnNamesTheApplicationsToRestart) {
    desktop.trusted = false;
    makeModel();
    makeNotice();
    model->permissions().refresh();
    // While access stays off, no lookup happens and no notice is shown.
    EXPECT_EQ(notice->notice(), nullptr) << "nothing while it stays off";

    grant();
    ASSERT_NE(notice->notice(), nullptr);
    EXPECT_EQ(notice->notice()->text().toStdString(),
              "Restart these applications so that Penwright can read and fill them: Firefox, "
              "Text Editor.");
    EXPECT_EQ(lookups, 1);

    // Later refreshes while it stays on ask nothing more.
    notice->notice()->accept();
    // A refresh while access stays on must not ask for the list again or show a new notice.
    model->permissions().refresh();
    advance(1);
    EXPECT_EQ(lookups, 1);
}

TEST_F(RestartNoticeTest, NothingToSayWhenEverythingIsVisibleOrItWasAlreadyOn) {
    desktop.trusted = false;
    hidden.clear();
    makeModel();
    makeNotice();
    grant();
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(notice->notice(), nullptr) << "every application can already be filled";

    // Already on at start: no notice, no lookup.
    hidden = {"Firefox"};
    // Trusted before makeModel, so access is already on when the model starts.
    desktop.trusted = true;
    makeModel();
    makeNotice();
    model->permissions().refresh();
    advance(1);
    EXPECT_EQ(notice->notice(), nullptr);
    // lookups still holds the 1 from the first half; the unchanged count proves the second model
    // made no lookup.
    EXPECT_EQ(lookups, 1);
}

} // namespace
} // namespace penwright::ui_test
