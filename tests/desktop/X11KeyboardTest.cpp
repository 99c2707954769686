/*
 * Tests X11Keyboard's paste shortcut against a real Qt or GTK form. The fixture focuses the form's
 * email field and makes this test the CLIPBOARD owner, serving a fixed text through a handler on
 * the shared x11 connection. Each test posts the shortcut, and pasted() then runs the main loop so
 * the handler answers the form's selection requests before the form's email field is read.
 * textRequests counts the text conversions served, which shows whether a paste reached the form at
 * all.
 */
#include "platform/linux/X11Keyboard.hpp"

#include "desktop/FocusedFormTest.hpp"
#include "desktop/support/RawSelection.hpp"
#include "support/RunProcess.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace penwright::desktop_test {
namespace {

using linux_platform::X11Keyboard;

// Goes through /usr/bin/env so xdotool is found on PATH; a non-zero exit fails the test, though
// the ASSERT returns only from this helper.
void xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const auto result = test_support::runProcess("/usr/bin/env", all);
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

// The pasting application's side of the test: a form with its email field focused, and this
// test holding the CLIPBOARD with a text, served as UTF8_STRING and STRING.
class X11KeyboardPaste : public FocusedFormTest {
protected:
    void formReady() override {
        ASSERT_TRUE(focusControl(controlAt(*app, emailPoint.x, emailPoint.y)));
        ownClipboard();
    }
    void TearDown() override {
        // A handlerId of 0 means ownClipboard never registered one, so there is nothing to remove.
        if (x11 && handlerId != 0) {
            x11->removeHandler(handlerId);
        }
        FocusedFormTest::TearDown();
    }

    void ownClipboard() {
        Display* display = x11->display();
        // An unmapped 1×1 window whose only use is to own the selection.
        owner = XCreateSimpleWindow(display, x11->rootWindow(), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, x11->atom("CLIPBOARD"), owner, CurrentTime);
        XSync(display, False);
        // Confirms ownership first, so a later failure cannot come from another owner answering
        // the form.
        ASSERT_EQ(XGetSelectionOwner(display, x11->atom("CLIPBOARD")), owner);
        // Only SelectionRequests addressed to our owner window are claimed; returning false leaves
        // every other event to other handlers.
        handlerId = x11->addHandler([this](XEvent& event) {
            if (event.type != SelectionRequest || event.xselectionrequest.owner != owner) {
                return false;
            }
            serve(event.xselectionrequest);
            return true;
        });
    }

    void serve(const XSelectionRequestEvent& request) {
        Display* display = x11->display();
        const Atom utf8 = x11->atom("UTF8_STRING");
        // A requestor that passes None as the property gets the answer in a property named after
        // the target.
        const Atom property = request.property != None ? request.property : request.target;
        if (request.target == x11->atom("TARGETS")) {
            // Format 32 data is passed to Xlib as longs, hence the long array for the three atoms.
            const long targets[] = {static_cast<long>(x11->atom("TARGETS")),
                                    static_cast<long>(utf8), static_cast<long>(XA_STRING)};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(targets), 3);
        } else if (request.target == utf8 || request.target == XA_STRING) {
            // Both text targets get the same bytes; the text is ASCII, so it reads the same as
            // UTF-8 and as Latin-1.
            XChangeProperty(display, request.requestor, property, request.target, 8,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char*>(clipboardText.data()),
                            static_cast<int>(clipboardText.size()));
            ++textRequests;
        } else {
            // An unknown target is refused with property None and counts as no text request.
            answerSelectionRequest(display, &request, None);
            return;
        }
        answerSelectionRequest(display, &request, property);
    }

    // Serves the form's requests until it took the text and shows it, or the time is up.
    bool pasted() {
        // Waits up to 3 s for the first text request, then 0.2 s more for the form to show it; the
        // answer comes from the form's dump, not from the wait.
        runUntil([&] { return textRequests > 0; }, 3);
        runFor(0.2);
        return app->dump()["email"] == clipboardText;
    }

    std::string clipboardText = "pasted.by@example.com";
    unsigned long owner = 0;
    int handlerId = 0;
    int textRequests = 0;
};

TEST_P(X11KeyboardPaste, TheShortcutPastesIntoTheFocusedField) {
    X11Keyboard keys(*x11);
    EXPECT_FALSE(keys.modifierHeld());
    ASSERT_TRUE(keys.postPasteShortcut());
    EXPECT_TRUE(pasted());
}

TEST_P(X11KeyboardPaste, AHeldModifierHoldsThePasteBackUntilReleased) {
    xdotool({"keydown", "shift"});
    // A 50 ms wait is far shorter than the 0.3 s the key stays down below.
    X11Keyboard impatient(*x11, std::chrono::milliseconds(50));
    EXPECT_TRUE(impatient.modifierHeld());
    // Still held when the wait ends: nothing is posted.
    EXPECT_FALSE(impatient.postPasteShortcut());
    // With no text request and an empty field, nothing was posted.
    runFor(0.3);
    EXPECT_EQ(textRequests, 0);
    EXPECT_EQ(app->dump()["email"], "");

    // Let go while the paste waits: it goes out then, as plain Ctrl+V.
    std::thread release([] {
        // The paste posted by keys must still be waiting after these 100 ms for the test to pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        xdotool({"keyup", "shift"});
    });
    X11Keyboard keys(*x11);
    const bool posted = keys.postPasteShortcut();
    // Joined before the ASSERT, so an early return cannot destroy a joinable thread.
    release.join();
    ASSERT_TRUE(posted);
    EXPECT_FALSE(keys.modifierHeld());
    EXPECT_TRUE(pasted());
}

INSTANTIATE_TEST_SUITE_P(Forms, X11KeyboardPaste, ::testing::Values(Toolkit::qt, Toolkit::gtk),
                         [](const auto& testInfo) { return toolkitName(testInfo.param); });

} // namespace
} // namespace penwright::desktop_test
