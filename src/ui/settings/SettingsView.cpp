/*
 * Builds the settings window as a tab widget of four SettingsPage tabs and keeps them in pages_.
 * Whenever the model signals a change, every page re-reads the model. SettingsWindow creates the
 * view on the first open, reuses it after that, and shows and raises it each time.
 */
#include "ui/settings/SettingsView.hpp"

#include "ui/settings/AdvancedTab.hpp"
#include "ui/settings/AutofillTab.hpp"
#include "ui/settings/GeneralTab.hpp"
#include "ui/settings/PrivacyTab.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QTabWidget>
#include <QVBoxLayout>

namespace penwright::ui {

SettingsView::SettingsView(ModelSignals& signals, const AppActions& actions,
                           std::function<void()> showOnboarding, QWidget* parent)
    : QWidget(parent, Qt::Window), tabs_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(uiText("Penwright Settings"));
    setAccessibleName(uiText("Settings"));
    // Tall enough for the longest tab without scrolling; the tabs scroll when made smaller.
    setMinimumSize(620, 420);
    resize(620, 590);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->addWidget(tabs_);
    tabs_->setDocumentMode(true);
    tabs_->setAccessibleName(uiText("Settings"));

    AppModel& model = signals.model();
    // Each page goes both into the tabs and into pages_, which refresh walks; a page added only to
    // the tabs would never be re-read.
    const auto add = [this](SettingsPage* page, const char* title, const char* symbol) {
        tabs_->addTab(page, symbolIcon(symbol), uiText(title));
        page->setAccessibleName(uiText(title));
        pages_.push_back(page);
    };
    add(new GeneralTab(model), "General", "gear");
    add(new PrivacyTab(model), "Privacy", "hand.raised");
    add(new AutofillTab(model, actions), "Autofill", "text.insert");
    add(new AdvancedTab(model, std::move(showOnboarding)), "Advanced", "wrench.and.screwdriver");

    connect(&signals, &ModelSignals::changed, this, [this] { refresh(); });
}

void SettingsView::present() {
    show();
    // Clears only the minimized bit and adds the active bit, so a maximized or full-screen state
    // is kept while the window is restored.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void SettingsView::refresh() {
    for (SettingsPage* page : pages_) {
        page->refresh();
    }
}

SettingsWindow::SettingsWindow(ModelSignals& signals, const AppActions& actions,
                               std::function<void()> showOnboarding)
    : signals_(signals), actions_(actions), showOnboarding_(std::move(showOnboarding)) {}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::open() {
    if (!view_) {
        // The view is owned by this unique_ptr and has no Qt parent, so it lives until this object
        // is destroyed; later opens reuse it.
        view_ = std::make_unique<SettingsView>(signals_, actions_, showOnboarding_);
    }
    view_->present();
}

} // namespace penwright::ui
