/*
 * Builds the main window from the sidebar, a stack of section pages, a menu bar and a toolbar, all
 * read from the model through ModelSignals. Each model change reruns refresh, which relabels the
 * profile and pause buttons. While the window is visible, refresh also opens the onboarding sheet
 * when due and keeps the store and relaunch alerts in step with the model's errors. The sheet and
 * alerts delete themselves on close and are held by QPointer, so a closed one reads as null and a
 * new one opens only when still needed.
 */
#include "ui/shell/MainWindow.hpp"

#include "app/AppModel.hpp"
#include "ui/sections/SectionContent.hpp"
#include "ui/sections/VaultGate.hpp"
#include "ui/shell/AppActions.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/shell/Sidebar.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

namespace penwright::ui {
namespace {

// An alert with one "OK" button whose dismissal, by any means, runs `dismissed`.
QMessageBox* openAlert(QWidget* parent, std::string_view title, std::function<void()> dismissed) {
    // The body text is left empty here; showAlert sets it right after opening. WA_DeleteOnClose
    // frees the alert once it closes, so callers must hold it in a QPointer.
    auto* alert =
        new QMessageBox(QMessageBox::Warning, uiText(title), QString(), QMessageBox::Ok, parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setAccessibleName(uiText(title));
    alert->button(QMessageBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    // The connection's context is parent, so dismissed is dropped along with the window and never
    // runs after it is gone.
    QObject::connect(alert, &QMessageBox::finished, parent,
                     [dismissed = std::move(dismissed)] { dismissed(); });
    alert->open();
    return alert;
}

} // namespace

// buildToolbar must run before the first refresh: refresh writes to profileButton_ and
// pauseButton_, which are null until the toolbar creates them.
MainWindow::MainWindow(ModelSignals& signals, AppActions& actions, Parts parts, QWidget* parent)
    : QMainWindow(parent), signals_(signals), actions_(actions), parts_(std::move(parts)),
      sidebar_(new Sidebar(signals, this)), detail_(new QStackedWidget(this)) {
    setWindowTitle(uiText("Penwright"));
    setObjectName(QStringLiteral("main"));
    setAccessibleName(uiText("Penwright"));
    setWindowIcon(brandIcon());
    setMinimumSize(900, 620);
    resize(1120, 740);

    auto* split = new QSplitter(this);
    split->setChildrenCollapsible(false);
    // A hairline between the sidebar and the page instead of a grip.
    split->setHandleWidth(1);
    split->setStyleSheet(QStringLiteral("QSplitter::handle { background: palette(mid); }"));
    sidebar_->resize(230, height());
    split->addWidget(sidebar_);
    // Pages are added in appSections() order, and the selection handler uses the AppSection value
    // as the stack index. That list must therefore follow the enum's order: the section whose
    // value is 2 shows the third page added. Home comes from parts_ rather than being built here.
    for (const AppSectionInfo& section : appSections()) {
        detail_->addWidget(section.section == AppSection::home ? parts_.home
                                                               : sectionPage(section));
    }
    split->addWidget(detail_);
    split->setStretchFactor(1, 1);
    // 230 for the sidebar plus 890 for the page adds up to the 1120-pixel starting width; the
    // stretch factor gives any extra width to the page.
    split->setSizes({230, 890});
    setCentralWidget(split);
    connect(sidebar_, &Sidebar::selectionChanged, this,
            [this](AppSection section) { detail_->setCurrentIndex(static_cast<int>(section)); });

    QMenu* appMenu = menuBar()->addMenu(uiText("Penwright"));
    actions_.fillTrayMenu(*appMenu);
    QMenu* fillMenu = menuBar()->addMenu(uiText("Fill"));
    actions_.fillCommandMenu(*fillMenu);
    buildToolbar();

    connect(&signals, &ModelSignals::changed, this, [this] { refresh(); });
    refresh();
}

// A section with an empty gateTitle is shown as it is; any other is wrapped in a VaultGate with
// that title in front of its content.
QWidget* MainWindow::sectionPage(const AppSectionInfo& section) {
    QWidget* content = makeSectionContent(signals_, section.section, this);
    if (section.gateTitle.empty()) {
        return content;
    }
    return new VaultGate(signals_, section.gateTitle, content, this);
}

void MainWindow::buildToolbar() {
    QToolBar* bar = addToolBar(uiText("Toolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The expanding spacer pushes every button added after it to the right end of the toolbar.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);

    AppModel& model = signals_.model();
    // The profile button has no click action of its own: InstantPopup opens the profile menu on
    // any press. Its text and icon are left empty here; refresh fills them in.
    profileButton_ = new QToolButton(bar);
    profileButton_->setMenu(actions_.profileMenu());
    profileButton_->setPopupMode(QToolButton::InstantPopup);
    profileButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    profileButton_->setAccessibleName(QStringLiteral("Active profile"));
    bar->addWidget(profileButton_);

    auto* smartPaste = new QToolButton(bar);
    smartPaste->setText(uiText("Smart Paste"));
    smartPaste->setIcon(symbolIcon("text.insert"));
    smartPaste->setToolTip(uiText("Smart Paste (\u2318\u21E7V)"));
    smartPaste->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    smartPaste->setAccessibleName(uiText("Smart Paste"));
    connect(smartPaste, &QToolButton::clicked, this, [&model] { model.showSmartPaste(); });
    bar->addWidget(smartPaste);

    // Its text, icon, tooltip and accessible name all come from refresh, so they always match the
    // model's paused state.
    pauseButton_ = new QToolButton(bar);
    pauseButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(pauseButton_, &QToolButton::clicked, this, [&model] { model.togglePaused(); });
    bar->addWidget(pauseButton_);
}

void MainWindow::select(AppSection section) {
    sidebar_->select(section);
}

AppSection MainWindow::selection() const {
    return sidebar_->selection();
}

// Only the minimized bit is cleared, so a maximized or full-screen state survives while
// WindowActive is added. Onboarding is checked here as well, because show() on a window that is
// already visible sends no show event.
void MainWindow::present() {
    show();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    presentOnboardingIfNeeded();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window alive; hide only unmaps it, so its pages and any open
    // sheet or alert remain.
    event->ignore();
    hide();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Sheets and alerts held back by refresh while the window was hidden are brought up here, once
    // it appears.
    Q_EMIT shown();
    presentOnboardingIfNeeded();
    presentAlerts();
}

void MainWindow::refresh() {
    AppModel& model = signals_.model();
    const UserProfile active = model.activeProfile();
    profileButton_->setText(uiText(active.displayName));
    profileButton_->setIcon(symbolIcon(systemImage(active.kind)));
    const bool paused = model.isPaused();
    pauseButton_->setText(uiText(paused ? "Resume" : "Pause"));
    pauseButton_->setAccessibleName(uiText(paused ? "Resume" : "Pause"));
    pauseButton_->setIcon(symbolIcon(paused ? "play.circle.fill" : "pause.circle"));
    pauseButton_->setToolTip(uiText(paused ? "Resume all capture and filling"
                                           : "Pause clipboard, OCR, autofill, and learning"));
    // While the window is hidden, the sheet and alerts wait; showEvent presents them.
    if (isVisible()) {
        presentOnboardingIfNeeded();
        presentAlerts();
    }
}

void MainWindow::presentOnboardingIfNeeded() {
    const AppModel& model = signals_.model();
    // A vault behind a locked keyring, or whose key the keyring lost, is the user's: setting up
    // anew would only hide it.
    const bool vaultUnopened =
        (model.vaultKeyringLocked() || model.vaultKeyMissing()) && !model.storeCanWrite();
    // A non-null onboarding_ means a sheet is already open. It deletes itself on close, so a later
    // call opens a new one if onboarding is still not complete.
    if (model.data().onboardingCompleted || vaultUnopened || onboarding_ || !parts_.onboarding) {
        return;
    }
    onboarding_ = parts_.onboarding(this);
    onboarding_->setAttribute(Qt::WA_DeleteOnClose);
    onboarding_->open();
}

void MainWindow::presentAlerts() {
    AppModel& model = signals_.model();
    // The store alert may always open. The relaunch alert opens only while no onboarding sheet is
    // shown, but one already open keeps updating. offerKeyringRetry runs after showAlert so it
    // sees the store alert as just opened or closed.
    showAlert(storeAlert_, "Penwright needs attention", model.storeError(), "Unknown vault error",
              true, [&model] { model.dismissStoreErrorMessage(); });
    offerKeyringRetry();
    // The onboarding sheet shows its own relaunch alert.
    showAlert(relaunchAlert_, "Could not relaunch Penwright",
              model.permissions().lastRelaunchError(), "Unknown relaunch error", !onboarding_,
              [&model] { model.permissions().dismissLastRelaunchError(); });
}

void MainWindow::offerKeyringRetry() {
    if (!storeAlert_) {
        return;
    }
    const QString name = QStringLiteral("Try Again");
    QAbstractButton* existing = nullptr;
    // The button is found by its accessible name; if several matched, the last one would win.
    for (QAbstractButton* button : storeAlert_->buttons()) {
        if (button->accessibleName() == name) {
            existing = button;
        }
    }
    AppModel& model = signals_.model();
    if (!model.vaultKeyringLocked()) {
        if (existing != nullptr) {
            // removeButton takes the button out of the box without deleting it, so deleteLater
            // frees it.
            storeAlert_->removeButton(existing);
            existing->deleteLater();
        }
        return;
    }
    // At most one "Try Again" is added while the keyring stays locked.
    if (existing != nullptr) {
        return;
    }
    QPushButton* button = storeAlert_->addButton(name, QMessageBox::AcceptRole);
    button->setAccessibleName(name);
    // Queued: the click first closes the alert, whose dismissal clears the shown error; a
    // retry that fails again must show its own.
    QObject::connect(
        button, &QPushButton::clicked, this, [&model] { model.retryVaultLoad(); },
        Qt::QueuedConnection);
}

void MainWindow::showAlert(QPointer<QMessageBox>& alert, std::string_view title,
                           const std::optional<std::string>& error, std::string_view unknown,
                           bool mayOpen, std::function<void()> dismissed) {
    // A dismissed alert lingers until the loop deletes it; a new error needs a new one.
    if (alert && !alert->isVisible()) {
        alert = nullptr;
    }
    if (!error) {
        // Shown while the error lasts: one cleared by other means takes its alert with it.
        if (alert) {
            // Disconnecting first means this close, which is not the user dismissing the alert,
            // does not run dismissed.
            QObject::disconnect(alert, &QMessageBox::finished, this, nullptr);
            alert->close();
            alert = nullptr;
        }
        return;
    }
    // With mayOpen false and no alert, the error is not shown now; a later call with mayOpen true
    // opens one.
    if (!alert && !mayOpen) {
        return;
    }
    if (!alert) {
        alert = openAlert(this, title, std::move(dismissed));
    }
    // The text is rewritten on every call, so an open alert shows the latest error. An empty error
    // shows `unknown`: an empty storeError reads "Unknown vault error".
    alert->setText(error->empty() ? uiText(unknown) : uiText(*error));
}

} // namespace penwright::ui
