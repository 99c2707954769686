// Fills that would overlap, and quitting during a paste: the user's clipboard content is what
// the clipboard holds once Penwright is done, never a pasted profile value.
#include "app/AppModel.hpp"
#include "support/Printers.hpp"
#include "support/SimAppModel.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace penwright {
namespace {

using sim::ElementSpec;

// The ways a fill starts: the automatic fill after focus lands on a blank field, a pick from
// the Smart Paste list, "Fill Focused Field" (the menu, the D-Bus call and `penwright-cli app
// fill` all come to the same operation) and "Fill Recognized Blank Fields"; an undo types into
// controls too.
enum class Request { automatic, smartPastePick, fillFocusedField, fillForm, undo };

struct OverlapCase {
    std::string name;
    Request first;
    Request second;      // asked for while the first waits for the browser to take its paste
    int pastes;          // paste keys sent in all: the first fill's only
    bool secondAnswered; // a request the user made is answered; an automatic one is dropped
    bool secondFieldFilled;
};

void PrintTo(const OverlapCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string refusal = "Another fill is still running";

// A browser's two e-mail fields, and the user's own text on the clipboard.
class BrowserFill : public testing::Test, protected test_support::SimAppModel {
protected:
    BrowserFill() {
        // A browser: direct writes report success and change nothing, and it takes its time
        // to fetch what is pasted.
        for (const auto& control : {email, secondEmail}) {
            control->writesVanish = true;
        }
        desktop.pasteLatency = 0.6;
    }

    std::shared_ptr<sim::SimElement> field(double y) {
        return browser.window()->add(ElementSpec{.title = "Email", .frame = Rect{400, y, 240, 22}});
    }

    AppModel& modelWithUserContent(bool automatic) {
        AppModel& m = onboardedModel();
        m.updateSettings([&](AppSettings& s) { s.automaticFocusedFieldFill = automatic; });
        desktop.copy(userContent);
        advance(1); // the copy is captured; nothing else is under way
        return m;
    }

    void ask(AppModel& m, Request request) {
        switch (request) {
        case Request::automatic:
            // Focus landed on the blank field at the start: the automatic fill follows on its
            // own, 350 ms later.
            break;
        case Request::smartPastePick:
            m.showSmartPaste();
            ASSERT_FALSE(picker.candidates.empty());
            picker.onSelect(picker.candidates.front());
            break;
        case Request::fillFocusedField:
            m.startFillFocusedField();
            break;
        case Request::fillForm:
            m.startFillForm();
            break;
        case Request::undo:
            m.undo();
            break;
        }
    }

    long activities(const AppModel& m, const std::string& result) const {
        return std::count_if(m.data().activity.begin(), m.data().activity.end(),
                             [&](const ActivityRecord& r) { return r.result == result; });
    }

    const std::vector<PasteboardItem> userContent{PasteboardItem{
        {{std::string(pasteboard_type::plainText), {'M', 'e', 'e', 't', 'i', 'n', 'g'}}}}};
    std::shared_ptr<sim::SimElement> email = field(300);
    std::shared_ptr<sim::SimElement> secondEmail = field(340);
};

class OneFillAtATime : public BrowserFill, public testing::WithParamInterface<OverlapCase> {};

TEST_P(OneFillAtATime, ASecondFillWhileOneRunsNeverPastesAndLeavesTheUsersClipboard) {
    const OverlapCase& c = GetParam();
    const bool automatic = c.first == Request::automatic || c.second == Request::automatic;
    AppModel& m = modelWithUserContent(automatic);
    desktop.focus(email);
    m.refreshFocusedField();
    ASSERT_EQ(desktop.pasteShortcutsPosted, 0);

    ask(m, c.first);
    // The automatic fill starts after its delay; the second request comes while the first
    // fill's paste key is out and the browser has not yet taken the value.
    advance(c.first == Request::automatic ? AppModel::automaticFillDelay + 0.1 : 0.1);
    ASSERT_EQ(desktop.pasteShortcutsPosted, 1);
    ASSERT_EQ(desktop.string(), "jane@home.test");
    ask(m, c.second);
    advance(20);

    EXPECT_EQ(desktop.items(), userContent);
    EXPECT_EQ(desktop.pasteShortcutsPosted, c.pastes);
    EXPECT_EQ(email->text(), "jane@home.test");
    EXPECT_EQ(secondEmail->text(), c.secondFieldFilled ? "jane@home.test" : "");
    EXPECT_EQ(activities(m, refusal), c.secondAnswered ? 1 : 0);
    EXPECT_EQ(
        std::count_if(m.data().activity.begin(), m.data().activity.end(),
                      [](const ActivityRecord& r) { return r.action == ActivityAction::filled; }),
        1);
    EXPECT_TRUE(m.lastOutcome().status == FillStatus::filled ||
                m.lastOutcome().status == FillStatus::filledForm);
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, OneFillAtATime,
    testing::Values(OverlapCase{"AutomaticThenSmartPastePick", Request::automatic,
                                Request::smartPastePick, 1, true, false},
                    OverlapCase{"SmartPastePickThenAutomatic", Request::smartPastePick,
                                Request::automatic, 1, false, false},
                    OverlapCase{"TwoFillFocusedField", Request::fillFocusedField,
                                Request::fillFocusedField, 1, true, false},
                    OverlapCase{"FillFormThenFillFocusedField", Request::fillForm,
                                Request::fillFocusedField, 2, true, true},
                    OverlapCase{"FillFocusedFieldThenFillForm", Request::fillFocusedField,
                                Request::fillForm, 1, true, false},
                    OverlapCase{"FillFocusedFieldThenUndo", Request::fillFocusedField,
                                Request::undo, 1, true, false}),
    [](const testing::TestParamInfo<OverlapCase>& param) { return param.param.name; });

// The shell quits by stopping the model and then handing the clipboard to the session's
// clipboard manager: what the clipboard holds right after stop() is what the manager keeps.
TEST_F(BrowserFill, QuittingMidPastePutsTheUsersContentBackBeforeTheHandOver) {
    AppModel& m = modelWithUserContent(false);
    desktop.focus(email);
    m.startFillFocusedField();
    advance(0.1);
    ASSERT_EQ(desktop.string(), "jane@home.test");

    m.stop();
    EXPECT_EQ(desktop.items(), userContent) << "what the hand-over would give the manager";
    const std::int64_t handedOver = desktop.changeCount();
    advance(20);
    EXPECT_EQ(desktop.items(), userContent);
    EXPECT_EQ(desktop.changeCount(), handedOver) << "nothing written after quitting";
    EXPECT_EQ(desktop.pasteShortcutsPosted, 1);
}

} // namespace
} // namespace penwright
