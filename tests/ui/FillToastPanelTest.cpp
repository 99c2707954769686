/*
 * Checks the toast that reports a fill outcome. One panel is reused across outcomes: each
 * present() replaces its icon, texts and Undo visibility and wires the Undo and dismiss callbacks
 * to counters. Tests also check the Ctrl+Z shortcut follows the Undo button without taking focus
 * from the active window, and that the panel sits at the top centre of the work area.
 */
#include "ui/panels/FillToastPanel.hpp"

#include "support/SampleOutcomes.hpp"
#include "ui/UiFixture.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

namespace penwright::ui {
namespace {

using ui_test::named;

class FillToastPanelTest : public testing::Test {
protected:
    void present(FillStatus status) {
        // Each presentation wires fresh callbacks that only count calls, so a test can tell Undo
        // from Close.
        toast.present(
            test_support::sampleOutcome(status), [this] { ++undos; }, [this] { ++dismissals; });
    }
    // The texts shown, top to bottom: the status's message, then the outcome's detail.
    std::vector<QString> texts() {
        std::vector<QString> shown;
        // Labels are read in findChildren order; empty or hidden ones are left out, so only text
        // shown to the user counts.
        for (const QLabel* label : toast.findChildren<QLabel*>()) {
            if (!label->text().isEmpty() && label->isVisibleTo(&toast)) {
                shown.push_back(label->text());
            }
        }
        return shown;
    }
    QPushButton* undoButton() { return named<QPushButton>(&toast, "Undo"); }

    FillToastPanel toast;
    int undos = 0;
    int dismissals = 0;
};

TEST_F(FillToastPanelTest, ContentFollowsTheOutcome) {
    struct Case {
        FillStatus status;
        const char* symbol;
        bool undo;
    };
    // Only the two successful fills offer Undo. Every other status shows the info symbol.
    const Case cases[] = {
        {FillStatus::filled, "checkmark.circle.fill", true},
        {FillStatus::noCandidate, "info.circle.fill", false},
        {FillStatus::filledForm, "checkmark.circle.fill", true},
        {FillStatus::paused, "info.circle.fill", false},
        {FillStatus::undone, "info.circle.fill", false},
        {FillStatus::blockedAction, "info.circle.fill", false},
    };
    // One panel, its content replaced each time.
    for (const Case& c : cases) {
        const FillOutcome shown = test_support::sampleOutcome(c.status);
        present(c.status);
        const std::string name(rawValue(c.status));
        EXPECT_TRUE(toast.isVisible()) << name;
        EXPECT_EQ(toast.symbol(), c.symbol) << name;
        EXPECT_EQ(texts(),
                  (std::vector<QString>{uiText(message(c.status)), uiText(shown.detail())}))
            << name;
        ASSERT_NE(undoButton(), nullptr) << name;
        EXPECT_EQ(undoButton()->isVisibleTo(&toast), c.undo) << name;
        EXPECT_NE(named<QToolButton>(&toast, "Close"), nullptr) << name;
    }
    present(FillStatus::filled);
    // These are the sample outcomes' own details, checked as the last line shown.
    EXPECT_EQ(texts().back(), "Email from Personal");
    present(FillStatus::filledForm);
    EXPECT_EQ(texts().back(), "3 blank fields filled");
}

TEST_F(FillToastPanelTest, ButtonsRunTheirActions) {
    present(FillStatus::filled);
    QTest::mouseClick(undoButton(), Qt::LeftButton);
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(dismissals, 0);
    QTest::mouseClick(named<QToolButton>(&toast, "Close"), Qt::LeftButton);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(undos, 1);

    toast.dismiss();
    EXPECT_FALSE(toast.isVisible());
}

TEST_F(FillToastPanelTest, CtrlZUndoesWhileAWindowOfOursHasTheKeyboard) {
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    // The test needs a window of ours to be active before the toast appears, so the shortcut has
    // somewhere to be typed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    present(FillStatus::filled);
    // Showing the toast must leave the keyboard with the window that had it.
    EXPECT_EQ(QApplication::activeWindow(), &window) << "the toast took the keyboard";
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos, 1);

    // Nothing to undo after a refusal: the shortcut goes with the button.
    present(FillStatus::noCandidate);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos, 1);
    toast.dismiss();
}

TEST_F(FillToastPanelTest, SitsAtTheTopCentreOfTheWorkArea) {
    present(FillStatus::filled);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The x position is the work area's centre minus half of the 370 width. For example, an area
    // at x 0 and 1920 wide gives 960 - 185 = 775. The y position is 28 below the area's top.
    EXPECT_EQ(toast.size(), QSize(370, 76));
    EXPECT_EQ(toast.frameGeometry().topLeft(),
              QPoint(qRound(area.x() + area.width() / 2.0 - 185), area.y() + 28));
}

} // namespace
} // namespace penwright::ui
