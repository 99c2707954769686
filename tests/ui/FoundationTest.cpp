/*
 * Checks desktop foundations the rest of the UI depends on. Qt must dispatch events through GLib's
 * main context, proved by an idle source that has to run inside a Qt event loop. Text written with
 * Apple names must come out with the Linux desktop's names, and every known symbol must have a
 * bundled drawing.
 */
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QAbstractEventDispatcher>
#include <QIcon>
#include <QTimer>
#include <glib.h>
#include <gtest/gtest.h>

namespace penwright::ui {
namespace {

// GlibScheduler's timers, AT-SPI's events and the X connection only run when Qt's loop is
// GLib's: a Qt built without it would leave the whole desktop side dead.
TEST(EventLoop, QtRunsOnTheGlibMainContext) {
    ASSERT_NE(QAbstractEventDispatcher::instance(), nullptr);
    // The dispatcher is checked by class name, which is the only way to see that Qt was built with
    // GLib support.
    EXPECT_TRUE(QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"));
    bool ran = false;
    // The idle source sets the flag once and removes itself by returning G_SOURCE_REMOVE.
    g_idle_add(
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &ran);
    QEventLoop loop;
    // The single-shot timer caps the wait at 2 s, so a loop that never runs GLib sources fails
    // instead of hanging.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QTimer poll;
    // The 1 ms poll quits as soon as the flag is set, so a passing run ends quickly.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ran) {
            loop.quit();
        }
    });
    poll.start(1);
    loop.exec();
    EXPECT_TRUE(ran) << "a GLib source on the default context ran inside Qt's loop";
}

struct SubstitutionCase {
    const char* text;
    const char* shown;
};

TEST(PlatformTexts, ApplesPlatformNamesBecomeTheDesktopsOwn) {
    // The last two rows must come out unchanged: text with no platform name stays as it is, and
    // "Macintosh" shows that "Mac" inside a longer word is not replaced.
    const SubstitutionCase cases[] = {
        {"Smart Paste (\u2318\u21E7V)", "Smart Paste (Super+Shift+V)"},
        {"Encrypted on this Mac \u00B7 no cloud", "Encrypted on this computer \u00B7 no cloud"},
        {"Penwright's core data path never leaves this Mac.",
         "Penwright's core data path never leaves this computer."},
        {"key stored in Keychain.", "key stored in your keyring (Secret Service)."},
        {"The key is held in the macOS Keychain and is marked This Device Only.",
         "The key is held in your keyring (Secret Service) and never leaves this computer."},
        {"AES-GCM encrypted store; key in macOS Keychain",
         "AES-GCM encrypted store; key in your keyring (Secret Service)"},
        {"and Keychain key?", "and keyring key?"},
        {"Unlock with Mac Authentication", "Unlock with your login password"},
        {"It locks again when your Mac sleeps", "It locks again when your computer sleeps"},
        {"Open System Settings", "Open Settings"},
        {"Show Penwright in the Dock", "Show Penwright in the taskbar"},
        {"macOS 14+ \u00B7 Apple Silicon and Intel", "Linux (X11)"},
        {"You can pause every capture and fill subsystem at once from the menu bar.",
         "You can pause every capture and fill subsystem at once from the tray menu."},
        {"Undo (Command-Z)", "Undo (Ctrl+Z)"},
        {"Clipboard capture, field inspection", "Clipboard capture, field inspection"},
        {"Machine-readable Macintosh", "Machine-readable Macintosh"},
    };
    for (const SubstitutionCase& c : cases) {
        EXPECT_EQ(uiText(c.text).toStdString(), c.shown) << c.text;
    }
}

TEST(Icons, EverySymbolHasABundledDrawingSoABareSystemShowsNoGaps) {
    for (const SymbolIcon& entry : symbolIcons()) {
        EXPECT_FALSE(bundledIcon(entry.symbol).isNull()) << entry.symbol;
        EXPECT_FALSE(symbolIcon(entry.symbol).isNull()) << entry.symbol;
    }
    EXPECT_FALSE(brandIcon().isNull());
    EXPECT_TRUE(symbolIcon("no.such.symbol").isNull());
}

} // namespace
} // namespace penwright::ui
