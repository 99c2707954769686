/*
 * Checks the gates that the main window puts over its private sections, using the shell fixture's
 * real window over the simulated model. gateOf selects a section and returns the first visible
 * gate, relying on the gates of sections not on display being hidden. Unlocks are driven by
 * clicking the gate's named button, with the simulated owner's scripted answer, and advance(0.1)
 * runs after each click before any result is checked.
 */
#include "ui/sections/VaultGate.hpp"

#include "ShellFixture.hpp"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace penwright::ui_test {
namespace {

class VaultGateTest : public ShellFixture {
protected:
    // makeWindow also makes the shared actions when none exist; the window is shown so that
    // isVisible reflects the selected section.
    void shownWindow() {
        makeWindow();
        window->show();
    }
    // The gate of a section, found by its title; null for a section that is never gated.
    ui::VaultGate* gateOf(ui::AppSection section) {
        // The section must be selected first, since only its gate can then be visible; returns
        // null when no visible gate is found.
        window->select(section);
        for (auto* gate : window->findChildren<ui::VaultGate*>()) {
            if (gate->isVisible()) {
                return gate;
            }
        }
        return nullptr;
    }
    QPushButton* unlockButton(ui::VaultGate* gate) {
        return named<QPushButton>(gate, QStringLiteral("Unlock with your login password"));
    }
};

struct GatedSection {
    ui::AppSection section;
    // An empty title marks a section that is never gated; the test checks only its first
    // character.
    const char* title; // empty: never gated
};

TEST_F(VaultGateTest, ThePrivateSectionsAreGatedUntilTheOwnerUnlocks) {
    commandedModel();
    shownWindow();
    const GatedSection sections[] = {
        {ui::AppSection::home, ""},
        {ui::AppSection::clipboard, "Unlock Smart Clipboard"},
        {ui::AppSection::pinned, "Unlock Pinned Library"},
        {ui::AppSection::profiles, "Unlock Profile Vault"},
        {ui::AppSection::activity, "Unlock Activity History"},
        {ui::AppSection::learning, "Unlock Learned Fields"},
        {ui::AppSection::security, ""},
    };
    ASSERT_FALSE(model->authenticator().isUnlocked()) << "a start is always locked";
    for (const GatedSection& s : sections) {
        SCOPED_TRACE(s.title);
        ui::VaultGate* gate = gateOf(s.section);
        // Home and security must show no gate at all.
        if (*s.title == '\0') {
            EXPECT_EQ(gate, nullptr);
            continue;
        }
        ASSERT_NE(gate, nullptr);
        EXPECT_FALSE(gate->showsContent());
        EXPECT_NE(named<QWidget>(gate, QString::fromUtf8(s.title)), nullptr);
        ASSERT_NE(unlockButton(gate), nullptr);
    }

    // One unlock opens them all, with the reason the owner is shown.
    owner.promptAnswer = true;
    ui::VaultGate* profiles = gateOf(ui::AppSection::profiles);
    // Unlocking through the profiles gate gives one prompt, and afterwards every gate in the
    // window shows its content, including those of sections not on display.
    QTest::mouseClick(unlockButton(profiles), Qt::LeftButton);
    advance(0.1);
    ASSERT_EQ(owner.prompts.size(), 1u);
    EXPECT_EQ(owner.prompts[0].reason, "View and edit your private Penwright vault");
    for (auto* gate : window->findChildren<ui::VaultGate*>()) {
        EXPECT_TRUE(gate->showsContent());
    }

    // The screens going to sleep lock it again.
    sessionEvents.screensDidSleep();
    advance(0.1);
    for (auto* gate : window->findChildren<ui::VaultGate*>()) {
        EXPECT_FALSE(gate->showsContent());
    }
}

TEST_F(VaultGateTest, AFailedUnlockKeepsTheGateAndShowsWhy) {
    commandedModel();
    shownWindow();
    ui::VaultGate* gate = gateOf(ui::AppSection::clipboard);
    ASSERT_NE(gate, nullptr);
    auto* error = named<QLabel>(gate, QStringLiteral("Unlock error"));
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->isVisible());

    // A failed prompt keeps the gate closed and puts the failure text in the error label and its
    // accessible description.
    owner.promptAnswer = unexpected(std::string("Authentication failure"));
    QTest::mouseClick(unlockButton(gate), Qt::LeftButton);
    advance(0.1);
    EXPECT_FALSE(gate->showsContent());
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text().toStdString(), "Authentication failure");
    EXPECT_EQ(error->accessibleDescription(), error->text()) << "what a screen reader hears";

    // Nothing to ask with: the platform's reason, or the generic text.
    owner.unavailableReason = std::string();
    QTest::mouseClick(unlockButton(gate), Qt::LeftButton);
    advance(0.1);
    EXPECT_EQ(error->text().toStdString(), "Login password authentication is unavailable.");
    EXPECT_FALSE(gate->showsContent());
}

} // namespace
} // namespace penwright::ui_test
