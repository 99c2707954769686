/*
 * Tests the security screen. makeView builds a standalone SecurityContent and points page at it,
 * and one test instead points page at the screen inside the main window; every helper searches
 * page. The tests cover the session lock and its vault gates, how PermissionRow shows each state,
 * the request path of each permission, the vault and store warning, the per-session capability
 * report for sway, GNOME and an X11 session, and adding the GNOME shortcut.
 */
#include "ui/sections/security/SecurityContent.hpp"

#include "ShellFixture.hpp"
#include "support/SampleSessions.hpp"
#include "ui/sections/VaultGate.hpp"
#include "ui/sections/security/PermissionRow.hpp"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace penwright::ui_test {
namespace {

class SecurityContentTest : public ShellFixture {
protected:
    // Replaces any earlier view and moves page to the new one.
    ui::SecurityContent& makeView() {
        view = std::make_unique<ui::SecurityContent>(*signals);
        view->resize(890, 740);
        page = view.get();
        return *view;
    }
    bool shown(const QString& name) { return shownIn(named<QWidget>(page, name), page); }
    void click(const QString& name) {
        auto* button = named<QPushButton>(page, name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // Asserts the button is visible so a test cannot pass by clicking a control the user could
        // not see.
        ASSERT_TRUE(shownIn(button, page)) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString session() {
        auto* label = named<QLabel>(page, "Vault session");
        return label != nullptr ? label->accessibleDescription() : QStringLiteral("<none>");
    }
    // Row names are the title plus " permission", for example "Contacts permission".
    ui::PermissionRow* row(const char* title) {
        return named<ui::PermissionRow>(page, QString::fromUtf8(title) + " permission");
    }

    std::unique_ptr<ui::SecurityContent> view;
    // Either the standalone view or the screen found inside the main window.
    QWidget* page = nullptr; // the screen the helpers look in
};

// ---- The session lock -------------------------------------------------------------------------

TEST_F(SecurityContentTest, UnlockAsksTheOwnerAndLockNowBringsTheGatesBack) {
    // The full window is used here because locking and unlocking must also switch the vault gates
    // of the other sections.
    commandedModel();
    makeWindow();
    window->show();
    window->select(ui::AppSection::security);
    page = window->findChild<ui::SecurityContent*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible()) << "the security screen is never gated";
    EXPECT_EQ(session(), "Vault editing is locked");
    EXPECT_FALSE(shown("Lock now"));

    // A declined prompt must leave the vault locked and the session text unchanged.
    owner.promptAnswer = false; // declined: still locked
    click("Unlock");
    advance(0.1);
    ASSERT_EQ(owner.prompts.size(), 1u);
    // The prompt must carry this reason text.
    EXPECT_EQ(owner.prompts[0].reason, "View and edit your private Penwright vault");
    EXPECT_FALSE(model->authenticator().isUnlocked());
    EXPECT_EQ(session(), "Vault editing is locked");

    owner.promptAnswer = true;
    click("Unlock");
    advance(0.1);
    EXPECT_EQ(owner.prompts.size(), 2u);
    ASSERT_TRUE(model->authenticator().isUnlocked());
    EXPECT_EQ(session(), "Vault unlocked for this session");
    EXPECT_FALSE(shown("Unlock"));
    // After unlocking, every VaultGate in the window shows its content.
    for (auto* gate : window->findChildren<ui::VaultGate*>()) {
        EXPECT_TRUE(gate->showsContent());
    }

    // Locking takes effect at once, with no clock advance and no prompt.
    click("Lock now");
    EXPECT_FALSE(model->authenticator().isUnlocked());
    EXPECT_EQ(session(), "Vault editing is locked");
    for (auto* gate : window->findChildren<ui::VaultGate*>()) {
        EXPECT_FALSE(gate->showsContent()) << "every private section is behind its gate again";
    }
    EXPECT_EQ(owner.prompts.size(), 2u) << "locking asks nobody";
}

// ---- Permissions ------------------------------------------------------------------------------

struct RowCase {
    PermissionState state;
    // Only matters for a granted permission: false means it works only after a relaunch.
    bool ready;
    const char* symbol;
    const char* status; // empty: the Request button shows
    bool relaunch;
};

TEST(PermissionRow, ShowsGrantedRequestOrRelaunchByState) {
    // Granted and ready shows "Granted"; granted but not ready asks for a relaunch; every other
    // state shows the Request button with an empty status, whatever ready is.
    const RowCase cases[] = {
        {PermissionState::granted, true, "checkmark.circle.fill", "Granted", false},
        {PermissionState::granted, false, "arrow.clockwise.circle.fill", "Relaunch required", true},
        {PermissionState::denied, true, "circle.dashed", "", false},
        {PermissionState::notDetermined, true, "circle.dashed", "", false},
        {PermissionState::restricted, false, "circle.dashed", "", false},
    };
    int requests = 0;
    int relaunches = 0;
    // Counts the calls to each callback so the click below can be checked against the right one.
    ui::PermissionRow row(
        "Screen Recording", "OCR", [&] { ++requests; }, [&] { ++relaunches; });
    auto* request = named<QPushButton>(&row, "Screen Recording: Request");
    auto* relaunch = named<QPushButton>(&row, "Quit & Relaunch");
    ASSERT_NE(request, nullptr);
    ASSERT_NE(relaunch, nullptr);
    for (const RowCase& c : cases) {
        SCOPED_TRACE(rawValue(c.state));
        row.setState(c.state, c.ready);
        EXPECT_EQ(row.symbol(), c.symbol);
        EXPECT_EQ(row.status(), c.status);
        EXPECT_EQ(request->isVisibleTo(&row), *c.status == '\0');
        EXPECT_EQ(relaunch->isVisibleTo(&row), c.relaunch);
    }
    QTest::mouseClick(request, Qt::LeftButton);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(relaunches, 0);

    // A permission that takes effect at once has no relaunch to offer.
    ui::PermissionRow contacts("Contacts", "Optional", [] {}, {});
    EXPECT_EQ(named<QPushButton>(&contacts, "Quit & Relaunch"), nullptr);
    contacts.setState(PermissionState::granted, true);
    EXPECT_EQ(contacts.status(), "Granted");
}

TEST_F(SecurityContentTest, EachRequestAsksForItsOwnPermission) {
    desktop.trusted = false;
    screenCaptureAllowed = false;
    contacts.status = ContactsAuthorization::notDetermined;
    contacts.requestAnswer = true;
    makeModel();
    makeView();
    ASSERT_NE(row("Accessibility"), nullptr);
    EXPECT_EQ(row("Accessibility")->status(), "");
    EXPECT_EQ(row("Screen Recording")->status(), "");
    EXPECT_EQ(row("Contacts")->status(), "");

    // Accessibility is requested from the desktop itself; the grant is seen after advance lets the
    // model check again.
    click("Accessibility: Request");
    EXPECT_EQ(desktop.trustRequests, 1);
    desktop.trusted = true; // the user allows it
    advance(1);
    EXPECT_EQ(row("Accessibility")->status(), "Granted");
    EXPECT_FALSE(shown("Accessibility: Request"));

    // The contacts answer arrives asynchronously, so the clock is advanced before the status is
    // read.
    click("Contacts: Request");
    advance(0.1);
    EXPECT_EQ(contacts.accessRequests, 1);
    EXPECT_EQ(row("Contacts")->status(), "Granted");

    // When screen recording is refused, its system settings are opened instead of a prompt.
    click("Screen Recording: Request");
    EXPECT_EQ(systemSettings.opened.size(), 1u) << "refused: its settings open";
    screenCaptureAllowed = true; // granted there while Penwright runs
    advance(1);
    // Granting while Penwright runs needs a relaunch, and the Quit & Relaunch button starts
    // exactly one launch.
    EXPECT_EQ(row("Screen Recording")->status(), "Relaunch required");
    click("Quit & Relaunch");
    EXPECT_EQ(relaunch.launches, 1);
}

// ---- Vault warning ----------------------------------------------------------------------------

TEST_F(SecurityContentTest, TheVaultWarningShowsOnlyWhileThereIsAFailure) {
    // A file that is not a vault makes loading fail, which sets vaultError.
    std::ofstream(vaultPath()) << "not a vault";
    makeModel();
    ASSERT_TRUE(model->vaultError().has_value());
    makeView();
    ASSERT_NE(view->vaultWarning(), nullptr);
    EXPECT_TRUE(shownIn(view->vaultWarning(), view.get()));
    auto* text = named<QLabel>(view.get(), "Vault warning");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text().toStdString(), *model->vaultError());
    EXPECT_EQ(text->accessibleDescription(), text->text());

    // Dismissing the message does not hide the warning while the vault is still unreadable.
    model->dismissStoreErrorMessage();
    EXPECT_TRUE(shownIn(view->vaultWarning(), view.get())) << "the vault is still unreadable";

    std::filesystem::remove(vaultPath()); // the user moved the unreadable file away
    // The error clears only after recovery is requested once the file is gone.
    model->clearStoreErrorAfterRecovery();
    ASSERT_FALSE(model->vaultError().has_value());
    EXPECT_FALSE(shownIn(view->vaultWarning(), view.get()));

    // A store failure alone (here the login item) is shown too.
    loginItems.registerFailure = "denied";
    // Turning launch at login off first means the next update switches it on, which makes the
    // failing registration report a store error.
    model->updateSettings([](AppSettings& s) { s.launchAtLogin = false; });
    model->updateSettings([](AppSettings& s) { s.launchAtLogin = true; });
    ASSERT_TRUE(model->storeError().has_value());
    EXPECT_TRUE(shownIn(view->vaultWarning(), view.get()));
    EXPECT_EQ(text->text().toStdString(), *model->storeError());
}

// ---- This desktop -----------------------------------------------------------------------------

TEST_F(SecurityContentTest, ShowsWhatWorksOnThisDesktop) {
    struct SessionCase {
        const char* name;
        SessionFacts facts;
        const char* capture;
        const char* paste;
        const char* shortcutAdvice; // a piece of it
    };
    const SessionCase cases[] = {
        {"sway", test_support::swaySession(), "Works", "Works", "bindsym"},
        {"GNOME", test_support::gnomeSession(), "Works", "Limited",
         "Settings \u2192 Keyboard \u2192 Keyboard Shortcuts \u2192 Custom Shortcuts"},
    };
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.reset();                                 // before the model it shows
        test_support::SimAppModel::session = c.facts; // session() is the vault's here
        makeModel();
        makeView();
        const auto status = [this](const char* feature) {
            auto* label = named<QLabel>(page, QString::fromUtf8(feature));
            return shownIn(label, page) ? label->accessibleDescription() : QStringLiteral("<none>");
        };
        EXPECT_EQ(status("Direct fill"), "Works");
        EXPECT_EQ(status("Clipboard capture"), c.capture);
        EXPECT_EQ(status("Paste fallback"), c.paste);
        EXPECT_EQ(status("Global shortcut"), "Unavailable");
        auto* advice = named<QLabel>(page, "Global shortcut: what to do");
        ASSERT_NE(advice, nullptr);
        EXPECT_TRUE(shownIn(advice, page));
        EXPECT_TRUE(advice->accessibleDescription().contains(QString::fromUtf8(c.shortcutAdvice)))
            << advice->accessibleDescription().toStdString();
        EXPECT_TRUE(advice->accessibleDescription().contains("penwright-cli app smart-paste"));
        // The one-line summary appears only when every feature works, which is not true on these
        // sessions.
        EXPECT_FALSE(shown("Desktop support")) << "not every feature works";
        // The button is shown only for the mutter compositor used by the GNOME case.
        EXPECT_EQ(shown("Add Shortcut"), c.facts.compositor == CompositorFamily::mutter)
            << "only GNOME's keyboard settings are written for the user";
        // Nothing to ask for where the session gives no screen to read.
        EXPECT_EQ(row("Screen Recording")->status(), "Not available on this desktop");
        EXPECT_FALSE(shown("Screen Recording: Request"));
    }
}

TEST_F(SecurityContentTest, AddsTheShortcutToGnomesKeyboardSettings) {
    // Set before makeModel so the model starts with GNOME's session facts.
    test_support::SimAppModel::session = test_support::gnomeSession();
    makeModel();
    makeView();
    const auto status = [this] {
        auto* label = named<QLabel>(page, QStringLiteral("Global shortcut"));
        return shownIn(label, page) ? label->accessibleDescription() : QStringLiteral("<none>");
    };
    auto* add = named<QPushButton>(page, "Add Shortcut");
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(shownIn(add, page));

    // Another shortcut has the keys: said under the button, nothing else changes.
    desktopShortcut.outcome = DesktopShortcutAdding::Outcome::keysTaken;
    add->click();
    auto* note = named<QLabel>(page, "Global shortcut: not added");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(shownIn(note, page));
    EXPECT_TRUE(note->accessibleDescription().contains("other keys"));
    EXPECT_EQ(status(), "Unavailable");
    EXPECT_FALSE(model->session().customShortcut);

    desktopShortcut.outcome = DesktopShortcutAdding::Outcome::added;
    add->click();
    // Handles deferred deletions so the note removed after success is really gone before the check
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Counts both attempts, including the one refused above.
    EXPECT_EQ(desktopShortcut.additions, 2);
    EXPECT_TRUE(model->session().customShortcut);
    EXPECT_EQ(status(), "Works") << "the report now counts the shortcut";
    EXPECT_FALSE(shown("Add Shortcut"));
    EXPECT_EQ(named<QLabel>(page, "Global shortcut: not added"), nullptr);
}

TEST_F(SecurityContentTest, OnX11OneLineSaysEveryFeatureWorks) {
    // No session is set here; the test expects the X11 session, where a single line replaces the
    // per-feature report.
    makeModel();
    makeView();
    ASSERT_TRUE(shown("Desktop support"));
    EXPECT_EQ(named<QLabel>(page, "Desktop support")->accessibleDescription(),
              "Every feature works on this X11 session.");
    // There is no per-feature Global shortcut label on X11.
    EXPECT_EQ(named<QLabel>(page, "Global shortcut"), nullptr);
    // With screen capture refused and the model rebuilt, X11 has a screen to read, so the Request
    // button appears.
    screenCaptureAllowed = false;
    makeModel();
    makeView();
    EXPECT_TRUE(shown("Screen Recording: Request"));
}

} // namespace
} // namespace penwright::ui_test
