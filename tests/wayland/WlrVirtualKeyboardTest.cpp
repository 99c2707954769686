#include "platform/linux/WlrVirtualKeyboard.hpp"

#include "desktop/FormApp.hpp"
#include "platform/linux/WlrDataControlPasteboard.hpp"
#include "wayland/ChildProcess.hpp"
#include "wayland/NativeFormTest.hpp"

#include <atspi/atspi.h>
#include <gtest/gtest.h>

namespace penwright::wayland_test {
namespace {

using desktop_test::FormApp;
using desktop_test::Toolkit;
using linux_platform::WaylandConnection;
using linux_platform::WlrDataControlPasteboard;
using linux_platform::WlrVirtualKeyboard;

using WlrKeyboardPaste = NativeFormTest;

TEST_F(WlrKeyboardPaste, ThePasteShortcutPastesOurTextAndTheClearShortcutEmptiesTheField) {
    const std::string text = "pasted.on@wayland.example";
    ASSERT_TRUE(pasteboard->setString(text));
    ASSERT_TRUE(keyboard->postPasteShortcut());
    EXPECT_TRUE(emailBecomes(text)) << "the paste did not land in the focused field";

    ASSERT_TRUE(keyboard->postClearShortcut());
    EXPECT_TRUE(emailBecomes("")) << "the field was not emptied";
    // The keys went to the focused field only.
    EXPECT_TRUE(app->dump()["city"] == "Springfield");
}

TEST_F(WlrKeyboardPaste, EachPasteBringsTheClipboardAsItIsThen) {
    // Two pastes of different texts: the second lands after the first, not instead of it.
    ASSERT_TRUE(pasteboard->setString("first"));
    ASSERT_TRUE(keyboard->postPasteShortcut());
    ASSERT_TRUE(emailBecomes("first"));
    ASSERT_TRUE(pasteboard->setString("-second"));
    ASSERT_TRUE(keyboard->postPasteShortcut());
    EXPECT_TRUE(emailBecomes("first-second"));
}

TEST_F(WlrKeyboardPaste, AModifierHeldOnAnotherKeyboardDoesNotChangeTheShortcut) {
    // Another virtual keyboard types a letter with Shift and keeps Shift down afterwards, as a
    // user still holding the shortcut that asked for the paste.
    ChildProcess holder({"wtype", "-M", "shift", "x", "-s", "60000"});
    std::string typed;
    ASSERT_TRUE(runUntil([&] { return !(typed = app->dump()["email"]).empty(); }));
    ASSERT_TRUE(pasteboard->setString("-held"));
    ASSERT_TRUE(keyboard->postPasteShortcut());
    EXPECT_TRUE(emailBecomes(typed + "-held")) << "Shift turned the paste into another shortcut";
}

} // namespace
} // namespace penwright::wayland_test
