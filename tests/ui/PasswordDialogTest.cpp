/*
 * Tests the password prompt by driving real widgets with QTest and checking what the dialog
 * reports back. Each test builds a PasswordQuestion, which shows a PasswordDialog and records each
 * callback answer as text, or as nullopt for a dismissal. Unlock and Return must hand over the
 * typed password as UTF-8, empty the field and hide the dialog. Cancel, Escape, closing and
 * deleting must each answer nullopt exactly once. The last test checks the reason label and that
 * an error label exists only when a previous error was passed in.
 */
#include "ui/shell/PasswordDialog.hpp"

#include "UiFixture.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace penwright::ui_test {
namespace {

using ui::PasswordDialog;

// Builds the string from the buffer's size rather than a terminator, so embedded zero bytes
// survive and UTF-8 input comes back byte for byte.
std::string textOf(const SecureBytes& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// One question on screen and every answer it gave.
struct PasswordQuestion {
    // The callback captures this, so a PasswordQuestion must stay where it was built and never be
    // copied or moved while its dialog can still answer.
    explicit PasswordQuestion(std::optional<std::string> previousError = std::nullopt)
        : dialog(new PasswordDialog(
              "Penwright needs your login password to show your data.", "Cancel", previousError,
              [this](std::optional<SecureBytes> password) {
                  // A dismissal is stored as nullopt, so tests can tell "no password" apart from
                  // an empty password.
                  answers.push_back(password ? std::optional(textOf(*password)) : std::nullopt);
              })) {
        dialog->show();
    }
    // data() is nullptr once a test has already deleted the dialog, and deleting nullptr does
    // nothing, so the "destroyed" case is not deleted twice.
    ~PasswordQuestion() { delete dialog.data(); }

    // A QPointer goes null when the dialog is deleted, which lets tests check afterwards whether
    // it still exists.
    QPointer<PasswordDialog> dialog;
    // One entry per callback call, in call order; asserting a size of 1 proves the dialog answered
    // exactly once.
    std::vector<std::optional<std::string>> answers;
};

TEST(PasswordDialog, UnlockHandsOverTheTypedPasswordAndLeavesNoCopyInTheField) {
    PasswordQuestion question;
    QLineEdit* field = named<QLineEdit>(question.dialog, "Login password");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    QTest::keyClicks(field, QStringLiteral("s3cret p"));
    field->insert(QStringLiteral("ä")); // QTest types ASCII only
    QTest::keyClicks(field, QStringLiteral("ssword"));
    QTest::mouseClick(named<QPushButton>(question.dialog, "Unlock"), Qt::LeftButton);

    // Exactly one answer: the click must not also trigger a second answer from closing or hiding.
    ASSERT_EQ(question.answers.size(), 1u);
    ASSERT_TRUE(question.answers[0].has_value());
    EXPECT_TRUE(*question.answers[0] == "s3cret pässword") << "the password typed, as UTF-8";
    // The field must not keep the password once it has been handed over.
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(question.dialog->isVisible());
}

TEST(PasswordDialog, ReturnUnlocksLikeTheButton) {
    PasswordQuestion question;
    QLineEdit* field = named<QLineEdit>(question.dialog, "Login password");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("pw"));
    // Return inside the field must submit, just as clicking Unlock does.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(question.answers.size(), 1u);
    EXPECT_TRUE(question.answers[0] == std::optional<std::string>("pw"));
}

TEST(PasswordDialog, EveryOtherWayOutAnswersWithNothingOnce) {
    const struct {
        const char* way;
        std::function<void(PasswordDialog*)> leave;
    } ways[] = {
        {"Cancel",
         [](PasswordDialog* dialog) {
             QTest::mouseClick(named<QPushButton>(dialog, "Cancel"), Qt::LeftButton);
         }},
        {"Escape", [](PasswordDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
        {"window closed", [](PasswordDialog* dialog) { dialog->close(); }},
        {"destroyed", [](PasswordDialog* dialog) { delete dialog; }},
    };
    // Each way gets a fresh PasswordQuestion, so an answer from one way can never be counted for
    // another.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        PasswordQuestion question;
        QTest::keyClicks(named<QLineEdit>(question.dialog, "Login password"),
                         QStringLiteral("typed"));
        // For "destroyed" this deletes the dialog, which nulls question.dialog before the checks
        // below.
        way.leave(question.dialog);
        ASSERT_EQ(question.answers.size(), 1u);
        EXPECT_FALSE(question.answers[0].has_value());
        // Skipped when the dialog was deleted, because the QPointer is then null.
        if (question.dialog) {
            EXPECT_FALSE(question.dialog->isVisible());
        }
    }
}

TEST(PasswordDialog, ShowsWhyAndWhatWentWrongLastTime) {
    const std::optional<std::string> errors[] = {
        std::nullopt, "Authentication failure. After another failure, unlocking waits 30 seconds."};
    for (const auto& error : errors) {
        SCOPED_TRACE(error.value_or("(none)"));
        PasswordQuestion question(error);
        EXPECT_TRUE(shownIn(named<QLabel>(question.dialog,
                                          "Penwright needs your login password to show your data."),
                            question.dialog));
        EXPECT_NE(named<QPushButton>(question.dialog, "Cancel"), nullptr);
        // Found by object name rather than by its text, so a test can assert that no such label
        // exists when no error was given.
        QLabel* shownError = question.dialog->findChild<QLabel*>(QStringLiteral("passwordError"));
        if (error) {
            ASSERT_NE(shownError, nullptr);
            EXPECT_EQ(shownError->text(), QString::fromStdString(*error));
            // The accessible name must repeat the error text, so assistive tools report the same
            // error that is shown.
            EXPECT_EQ(shownError->accessibleName(), QString::fromStdString(*error));
        } else {
            EXPECT_EQ(shownError, nullptr);
        }
    }
}

} // namespace
} // namespace penwright::ui_test
