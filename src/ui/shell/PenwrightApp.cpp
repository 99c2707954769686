#include "ui/shell/PenwrightApp.hpp"

#include "app/AppModel.hpp"
#include "app/DesktopContacts.hpp"
#include "app/InstanceLock.hpp"
#include "app/VCardDirectoryContacts.hpp"
#include "app/XdgAutostartLoginItem.hpp"
#include "platform/linux/AtspiAccessibility.hpp"
#include "platform/linux/DesktopSettingsPages.hpp"
#include "platform/linux/EdsContacts.hpp"
#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/GnomeCustomShortcut.hpp"
#include "platform/linux/HiddenApplications.hpp"
#include "platform/linux/KeychainKeyProvider.hpp"
#include "platform/linux/LogindSessionEvents.hpp"
#include "platform/linux/PamOwnerAuthenticator.hpp"
#include "platform/linux/PortalHotKey.hpp"
#include "platform/linux/SessionDetection.hpp"
#include "platform/linux/SessionServices.hpp"
#include "platform/linux/TesseractRecognizer.hpp"
#include "platform/linux/UnavailableServices.hpp"
#include "platform/linux/WorkerThread.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11HotKey.hpp"
#include "platform/linux/X11UserInput.hpp"
#include "platform/linux/X11WindowFocus.hpp"
#include "store/DataDirectory.hpp"
#include "ui/home/HomeView.hpp"
#include "ui/onboarding/OnboardingSheet.hpp"
#include "ui/panels/FillToastPanel.hpp"
#include "ui/panels/SmartPastePanel.hpp"
#include "ui/settings/SettingsView.hpp"
#include "ui/shell/AppActions.hpp"
#include "ui/shell/DBusService.hpp"
#include "ui/shell/DesktopShell.hpp"
#include "ui/shell/MainWindow.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/shell/PasswordDialog.hpp"
#include "ui/shell/ProcessRelauncher.hpp"
#include "ui/shell/ReleaseUpdates.hpp"
#include "ui/shell/RestartNotice.hpp"
#include "ui/shell/TrayIcon.hpp"
#include "ui/widgets/Icons.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <glib-unix.h>
#include <unistd.h>

namespace penwright::ui {
namespace {

// The name of our desktop entry (com.penwright.app.desktop), by which the desktop knows us.
constexpr const char* applicationId = "com.penwright.app";

// How long the clipboard manager may take to copy what we own when we quit.
constexpr std::chrono::milliseconds clipboardHandOverTimeout{2000};

// The penwright-cli a desktop shortcut runs: the one beside this program (a build folder, or the
// installed pair), else the installed one.
std::string cliProgram() {
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/penwright-cli");
    if (::access(beside.toLocal8Bit().constData(), X_OK) == 0) {
        return beside.toStdString();
    }
    return (std::filesystem::path(PENWRIGHT_INSTALLED_PROGRAM).parent_path() / "penwright-cli")
        .string();
}

// The program the login item starts: the installed one when there is one, else this one (a
// build folder).
std::string loginProgram() {
    const std::filesystem::path installed(PENWRIGHT_INSTALLED_PROGRAM);
    if (::access(installed.c_str(), X_OK) == 0) {
        return installed.string();
    }
    return QCoreApplication::applicationFilePath().toStdString();
}

// A relaunched copy starts as this one did (hidden or not), without the predecessor to wait for.
QStringList relaunchArguments() {
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const qsizetype at =
        arguments.indexOf(QString::fromLatin1(ProcessRelauncher::afterProcessOption));
    if (at >= 0) {
        arguments.remove(at, std::min<qsizetype>(2, arguments.size() - at));
    }
    return arguments;
}

// The desktop-wide shortcut the session allows: X11's key grab on an X11 session; on Wayland
// the desktop portal's, where it offers one. A grab on XWayland's root would hear the keys only
// over X11 windows, a shortcut that seems registered and mostly never fires: never used there.
std::unique_ptr<HotKeyRegistering> sessionHotKey(linux_platform::SessionServices& session,
                                                 const SessionFacts& facts,
                                                 linux_platform::GlibScheduler& scheduler) {
    if (session.kind() == linux_platform::SessionKind::x11) {
        return std::make_unique<linux_platform::X11HotKey>(*session.x11(), scheduler);
    }
    if (facts.globalShortcutsPortal) {
        if (auto portal = linux_platform::PortalHotKey::onSessionBus(scheduler, applicationId)) {
            return portal;
        }
    }
    return std::make_unique<linux_platform::UnavailableHotKey>();
}

std::unique_ptr<WindowFocusReturning> sessionWindowFocus(linux_platform::SessionServices& session,
                                                         linux_platform::GlibScheduler& scheduler) {
    if (session.kind() == linux_platform::SessionKind::x11) {
        return std::make_unique<linux_platform::X11WindowFocus>(*session.x11(),
                                                                *session.x11Workspace(), scheduler);
    }
    return std::make_unique<linux_platform::CompositorWindowFocus>(scheduler);
}

// The platform: the main loop, the session's services (SessionServices chooses them per
// session), accessibility and the desktop's services.
struct Desktop {
    // `x11` is required on an X11 session; on Wayland it is XWayland's display, if any.
    Desktop(linux_platform::SessionKind kind, std::unique_ptr<linux_platform::X11Connection> x11,
            const SessionFacts& facts)
        : session(kind, std::move(x11), scheduler), accessibility(session.accessibility()),
          workspace(session.workspace()), recognizer(scheduler),
          chosenHotKey(sessionHotKey(session, facts, scheduler)), hotKey(*chosenHotKey),
          chosenWindowFocus(sessionWindowFocus(session, scheduler)),
          windowFocus(*chosenWindowFocus),
          // Wayland tells no client about other clients' input: none there.
          userInput(kind == linux_platform::SessionKind::x11
                        ? linux_platform::X11UserInput::open(*session.x11(), scheduler)
                        : nullptr),
          contactFolders(VCardDirectoryContacts::defaultDirectories()),
          contacts(addressBooks, contactFolders),
          loginItems(
              XdgAutostartLoginItem::defaultAutostartDirectory().value_or(std::filesystem::path()),
              loginProgram()),
          ownerAuthentication(scheduler, passwordPrompt, scheduler),
          gnomeShortcut(linux_platform::GnomeCustomShortcut::commandFor(cliProgram())),
          relauncher(QCoreApplication::applicationFilePath(), relaunchArguments()),
          // Our windows are X11 ones only on an X11 session.
          shell(kind == linux_platform::SessionKind::x11 ? session.x11() : nullptr) {}

    PlatformServices services() {
        return PlatformServices{scheduler,
                                accessibility,
                                workspace,
                                accessibility,
                                session.pasteboard(),
                                session.keyboard(),
                                session.screenCapture(),
                                recognizer};
    }

    linux_platform::GlibScheduler scheduler; // Qt's loop is GLib's: one main thread for all
    linux_platform::SessionServices session;
    linux_platform::AtspiAccessibility& accessibility;
    WorkspaceProviding& workspace;
    linux_platform::TesseractRecognizer recognizer; // loads its model on the first OCR
    std::unique_ptr<HotKeyRegistering> chosenHotKey;
    HotKeyRegistering& hotKey; // Super+Shift+V
    std::unique_ptr<WindowFocusReturning> chosenWindowFocus;
    WindowFocusReturning& windowFocus;
    // The user's own presses and clicks, which let the automatic fill into web pages.
    std::unique_ptr<UserInputWatching> userInput;
    linux_platform::EdsContacts addressBooks; // GNOME Contacts, Evolution
    VCardDirectoryContacts contactFolders;
    DesktopContacts contacts;
    XdgAutostartLoginItem loginItems;
    DialogPasswordPrompt passwordPrompt;
    linux_platform::PamOwnerAuthenticator ownerAuthentication; // the login password
    linux_platform::GnomeCustomShortcut gnomeShortcut; // where the shortcut can be added for us
    linux_platform::LogindSessionEvents sessionEvents; // sleep, lock screen, user switch
    linux_platform::DesktopSettingsPages settingsPages;
    ProcessRelauncher relauncher;
    DesktopShell shell;
    // Downloads and checks of releases, off the main loop.
    std::shared_ptr<linux_platform::WorkerThread> updateWorker =
        std::make_shared<linux_platform::WorkerThread>(scheduler);
    // Vault writes, off the main loop and never queued behind a download. Quitting waits for
    // the last one (AppModel::stop()).
    std::shared_ptr<linux_platform::WorkerThread> vaultWorker =
        std::make_shared<linux_platform::WorkerThread>(scheduler);
};

// The windows the model drives and the views over it.
struct Interface {
    explicit Interface(Desktop& desktop) : smartPaste(&desktop.windowFocus) {}

    SmartPastePanel smartPaste;
    FillToastPanel toast;
};

// Quitting ends the loop directly (QCoreApplication::exit): Qt's quit() first asks every window
// to close, and ours refuse (the main window only hides, onboarding cannot be dismissed).
//
// A session that ends (logout, `kill`) asks us to quit: save and hand the clipboard over as
// when the user quits, from the main loop.
void quitOnTerminationSignals() {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        g_unix_signal_add(
            signal,
            [](gpointer) -> gboolean {
                QCoreApplication::exit(0);
                return G_SOURCE_CONTINUE;
            },
            nullptr);
    }
}

int fail(const QString& title, const QString& message) {
    std::fprintf(stderr, "penwright: %s\n", message.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, title, message);
    return 1;
}

} // namespace

PenwrightApp::Options PenwrightApp::parse(const QStringList& arguments) {
    Options options;
    options.startHidden = arguments.contains(QStringLiteral("--hidden"));
    return options;
}

int PenwrightApp::run(const Options& options) {
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(applicationId));
    QApplication::setWindowIcon(brandIcon());

    // One Penwright per data folder: two would overwrite each other's vault.
    const std::filesystem::path dataDirectory = applicationDataDirectory();
    auto lock = InstanceLock::acquire(dataDirectory);
    if (!lock) {
        return fail(QStringLiteral("Penwright"), QString::fromStdString(lock.error()));
    }
    // A Wayland session needs no X display; an X11 one does.
    const auto sessionKind = linux_platform::sessionKindFromEnvironment();
    auto x11 = linux_platform::X11Connection::open();
    if (!x11 && sessionKind == linux_platform::SessionKind::x11) {
        return fail(QStringLiteral("Penwright"),
                    QStringLiteral("Penwright needs an X11 display (is DISPLAY set?)."));
    }
    if (!linux_platform::SessionServices::accessibilityReachable(sessionKind)) {
        return fail(QStringLiteral("Penwright"),
                    QStringLiteral("Penwright needs the session's D-Bus to reach the "
                                   "accessibility bus (is DBUS_SESSION_BUS_ADDRESS set?)."));
    }

    // Once, at start: what the session offers decides the backends and what the report says.
    const SessionFacts facts = linux_platform::detectSession();
    Desktop desktop(sessionKind, std::move(x11), facts);
    Interface interface(desktop);
    AppModel model(AppEnvironment{
        desktop.services(), desktop.hotKey, desktop.contacts, desktop.ownerAuthentication,
        desktop.sessionEvents, desktop.loginItems, desktop.settingsPages, desktop.relauncher,
        desktop.shell, interface.toast, interface.smartPaste,
        // On a Wayland session X11 capture would read only XWayland windows: none is offered.
        [&desktop] {
            auto* screen = desktop.session.x11ScreenCapture();
            return screen != nullptr && screen->canCapture();
        },
        std::make_shared<KeychainKeyProvider>(), std::nullopt, std::nullopt,
        releaseUpdates(
            desktop.updateWorker, [&desktop] { desktop.relauncher.terminate(); }, dataDirectory),
        desktop.vaultWorker, facts, &desktop.gnomeShortcut, desktop.userInput.get()});
    ModelSignals signals(model);
    // A locked keyring: its own prompt, then the vault; the window waits for neither.
    model.retryVaultLoad();

    // The main window is built the first time it is shown: started hidden at login, Penwright
    // keeps only the tray, the panels and the model in memory.
    std::unique_ptr<SettingsWindow> settings;
    std::function<MainWindow&()> builtMainWindow;
    AppActions actions(signals,
                       {[&builtMainWindow] { builtMainWindow().present(); },
                        [&settings] { settings->open(); }, [] { QCoreApplication::exit(0); }});
    std::unique_ptr<MainWindow> mainWindow; // gone before the actions it shows
    builtMainWindow = [&]() -> MainWindow& {
        if (!mainWindow) {
            mainWindow = std::make_unique<MainWindow>(
                signals, actions,
                MainWindow::Parts{new HomeView(signals), [&signals](QWidget* parent) -> QDialog* {
                                      return new OnboardingSheet(signals, parent);
                                  }});
            desktop.shell.setMainWindow(mainWindow.get());
            // X11 window managers forget the taskbar choice when a window is shown again.
            QObject::connect(mainWindow.get(), &MainWindow::shown, mainWindow.get(),
                             [&desktop] { desktop.shell.apply(); });
        }
        return *mainWindow;
    };
    // Onboarding shows as the main window's sheet, also when the settings made it due.
    settings = std::make_unique<SettingsWindow>(
        signals, actions, [&builtMainWindow] { builtMainWindow().present(); });

    std::unique_ptr<TrayIcon> tray;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray = std::make_unique<TrayIcon>(signals, actions);
        tray->icon()->show();
    }
    DBusService bus(signals, [&builtMainWindow] { builtMainWindow().present(); });
    RestartNotice restartNotice(
        signals,
        [&desktop] {
            std::vector<std::string> names;
            // Native Wayland windows are listed nowhere: who is hidden is told only on X11.
            auto* windows = desktop.session.x11Workspace();
            if (windows == nullptr) {
                return names;
            }
            for (const RunningApplication& application :
                 linux_platform::applicationsHiddenFromAccessibility(desktop.accessibility,
                                                                     *windows)) {
                names.push_back(application.localizedName.value_or(
                    application.bundleIdentifier.value_or("an unnamed application")));
            }
            return names;
        },
        [&mainWindow]() -> QWidget* { return mainWindow.get(); });

    quitOnTerminationSignals();
    // Background capture and filling run whether or not a window is shown.
    model.start();
    QObject running; // what the connections below need lives until exec() returns
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &running,
                     [&model](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             model.permissions().refresh();
                         }
                     });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &running, [&] {
        // First: stopping puts a pending paste's clipboard back, so the hand-over below gives
        // the manager the user's content and never a pasted value.
        model.stop();
        // What the user copied from us outlives us in the session's clipboard manager.
        if (auto* pasteboard = desktop.session.x11Pasteboard()) {
            pasteboard->handOverToClipboardManager(clipboardHandOverTimeout);
        }
    });

    const bool showWindow = !options.startHidden || !tray || !model.data().onboardingCompleted;
    if (showWindow) {
        builtMainWindow().present();
    }
    return QApplication::exec();
}

} // namespace penwright::ui
