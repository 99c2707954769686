/*
 * Exercises the learned-fields page: teaching a hint either as a field type or as a custom profile
 * value, filling the hint from the focused field's metadata, and listing, deleting and resetting
 * mappings. SetUp builds an onboarded model with automatic fill off before each test, and makeView
 * then builds the page on the fixture's signals. Controls are looked up by accessible name through
 * control. Each check reads the stored mappings from model->data() as well as from the page, so
 * page actions are shown to reach the model.
 */
#include "UiFixture.hpp"
#include "ui/sections/learning/LearnedFieldsContent.hpp"
#include "ui/sections/learning/LocalMappingsCard.hpp"
#include "ui/sections/learning/MetadataHint.hpp"
#include "ui/widgets/EmptyState.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace penwright::ui_test {
namespace {

using sim::ElementSpec;

// Accessible name of the hint line edit; hint() looks the field up by this exact string.
const QString hintPrompt =
    QStringLiteral("Visible label, placeholder, or stable Accessibility hint");

class LearnedFieldsTest : public UiFixture {
protected:
    // Runs before every test; with automatic fill off, focusing a field in the teaching tests
    // fills nothing.
    void SetUp() override {
        onboardedModel();
        model->updateSettings([](AppSettings& s) { s.automaticFocusedFieldFill = false; });
    }
    ui::LearnedFieldsContent& makeView() {
        view = std::make_unique<ui::LearnedFieldsContent>(*signals);
        view->resize(890, 740);
        return *view;
    }
    // A missing control is reported as a test failure and returned as null.
    template <class Widget>
    Widget* control(const QString& name) {
        // Row buttons of an earlier list are deleted later: let that happen first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* found = named<Widget>(view.get(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* hint() { return control<QLineEdit>(hintPrompt); }
    QPushButton* teachButton() { return control<QPushButton>("Teach"); }
    // Asserts that the button is enabled as well as present, so a click on a disabled Teach button
    // fails the test instead of doing nothing.
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->accessibleName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Selects by visible item text and fails when no item has that text.
    void choose(const QString& comboName, const QString& item) {
        auto* combo = control<QComboBox>(comboName);
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
    }
    // Puts the custom key Badge into the active profile; the custom-value tests need a profile
    // that holds the key before Teach is enabled.
    void giveBadgeValue() {
        UserProfile personal = model->activeProfile();
        personal.customValues["Badge"] = "B-12";
        model->replaceProfile(personal);
    }
    bool showsEmptyState() {
        return shownIn(named<ui::EmptyState>(view.get(), "No learned mappings"), view.get());
    }

    std::unique_ptr<ui::LearnedFieldsContent> view;
};

// ---- Teaching ---------------------------------------------------------------------------------

struct ScopeCase {
    const char* name;
    bool focused;
    bool appOnly;
    // Accessible name the app-only checkbox carries: a generic title while nothing is focused,
    // then the focused app's name once a field is focused.
    const char* toggleTitle;
    bool toggleEnabled;
    // Bundle identifier expected on the stored mapping; absent means every app.
    std::optional<std::string> storedScope;
};

TEST_F(LearnedFieldsTest, TeachingStoresTheScopeTheToggleSays) {
    const ScopeCase cases[] = {
        // First: once a field was focused, the model remembers it.
        {"nothing focused", false, true, "Only in current app", false, std::nullopt},
        {"focused, only in the app", true, true, "Only in Browser", true,
         std::string("org.example.browser")},
        {"focused, every app", true, false, "Only in Browser", true, std::nullopt},
    };
    // All cases share one view and run in the order listed.
    makeView();
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's mapping, so each case finds exactly one.
        model->resetLearnedMappings();
        if (c.focused) {
            focusField({.title = "Locker colour"});
        }
        ASSERT_EQ(model->focusedField().has_value(), c.focused);
        auto* toggle = control<QCheckBox>(c.toggleTitle);
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isEnabled(), c.toggleEnabled);
        // setChecked works on a disabled box too, yet with nothing focused no scope is stored even
        // when the box is checked.
        toggle->setChecked(c.appOnly);

        // On storing, the hint is trimmed, inner runs of spaces collapse to one and the text is
        // lowercased: "  Customer   Ref " becomes "customer ref".
        hint()->setText("  Customer   Ref ");
        choose("Meaning", "Order number");
        click(teachButton());

        const auto& mappings = model->data().learnedMappings;
        ASSERT_EQ(mappings.size(), 1u);
        EXPECT_EQ(mappings[0].normalizedHint, "customer ref");
        EXPECT_EQ(mappings[0].fieldType, FieldType::orderNumber);
        EXPECT_EQ(mappings[0].applicationBundleIdentifier, c.storedScope);
        EXPECT_FALSE(mappings[0].customValueKey.has_value());
        EXPECT_TRUE(hint()->text().isEmpty()) << "the form is ready for the next field";
    }
}

TEST_F(LearnedFieldsTest, TeachWaitsForAHintAndOffersOnlyFillableKinds) {
    makeView();
    EXPECT_FALSE(teachButton()->isEnabled());
    hint()->setText("   ");
    EXPECT_FALSE(teachButton()->isEnabled()) << "a blank hint teaches nothing";
    hint()->setText("Locker");
    EXPECT_TRUE(teachButton()->isEnabled());

    auto* meaning = control<QComboBox>("Meaning");
    // Consent and Unknown are not offered as meanings, while Email is.
    EXPECT_EQ(meaning->findText("Consent"), -1);
    EXPECT_EQ(meaning->findText("Unknown"), -1);
    EXPECT_GE(meaning->findText("Email"), 0);
}

TEST_F(LearnedFieldsTest, TeachingACustomValueNeedsAKeyAProfileHolds) {
    makeView();
    // Switching Kind to Custom value swaps the Meaning box for the key box.
    choose("Kind", "Custom value");
    auto* key = control<QComboBox>("Custom profile value");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(shownIn(key, view.get()));
    EXPECT_FALSE(shownIn(control<QComboBox>("Meaning"), view.get()));
    auto* note = control<QLabel>("No profile has a custom value with this label yet.");

    hint()->setText("Badge no.");
    EXPECT_FALSE(teachButton()->isEnabled()) << "no key yet";
    EXPECT_FALSE(shownIn(note, view.get()));
    // The key box is editable, so a key that no profile holds yet can be typed.
    key->setEditText("Badge");
    EXPECT_FALSE(teachButton()->isEnabled()) << "no profile holds it";
    EXPECT_TRUE(shownIn(note, view.get()));

    giveBadgeValue();
    // Once a profile holds Badge, the key box lists it first and still keeps the typed text.
    EXPECT_EQ(key->findText("Badge"), 0) << "the profiles' keys are offered";
    EXPECT_EQ(key->currentText(), "Badge") << "what was typed stays";
    EXPECT_FALSE(shownIn(note, view.get()));
    click(teachButton());

    const auto& mappings = model->data().learnedMappings;
    ASSERT_EQ(mappings.size(), 1u);
    EXPECT_EQ(mappings[0].normalizedHint, "badge no.");
    EXPECT_EQ(mappings[0].customValueKey, "Badge");
    // A custom-value mapping stores the key and leaves the field type unknown. The scope is empty
    // because no field was focused.
    EXPECT_EQ(mappings[0].fieldType, FieldType::unknown);
    EXPECT_FALSE(mappings[0].applicationBundleIdentifier.has_value());
}

// ---- Use Current Metadata ---------------------------------------------------------------------

struct MetadataCase {
    const char* name;
    ElementSpec field;
    const char* hint;
};

TEST_F(LearnedFieldsTest, UseCurrentMetadataTakesTheFieldsOwnLabelFirst) {
    // The label wins over the placeholder and the identifier, and the description comes next when
    // there is no label. A placeholder on its own has its double space collapsed but keeps its
    // case, and an identifier is taken as it stands.
    const MetadataCase cases[] = {
        {"label",
         {.title = "Locker colour", .placeholder = "e.g. blue", .identifier = "lc-1"},
         "Locker colour"},
        {"description without a label",
         {.description = "Colour of your locker", .placeholder = "e.g. blue"},
         "Colour of your locker"},
        {"placeholder alone",
         {.placeholder = "Locker  colour", .identifier = "lc-1"},
         "Locker colour"},
        {"identifier alone", {.identifier = "locker-colour"}, "locker-colour"},
    };
    makeView();
    auto* use = control<QPushButton>("Use Current Metadata");
    ASSERT_NE(use, nullptr);
    EXPECT_FALSE(use->isEnabled()) << "nothing focused";
    for (const MetadataCase& c : cases) {
        SCOPED_TRACE(c.name);
        focusField(c.field);
        ASSERT_TRUE(model->focusedField().has_value());
        // The typed text is overwritten in every case, which shows that the button replaces the
        // hint rather than appending to it.
        hint()->setText("typed before");
        click(use);
        EXPECT_EQ(hint()->text().toStdString(), c.hint);
    }
}

// Keeps what comes before the first space-bar-space separator. A bar without spaces around it
// stays part of the text, and an empty input gives an empty hint.
TEST(MetadataHint, IsTheFirstOfTheJoinedTexts) {
    EXPECT_EQ(ui::hintFromMetadata("Email | Your work address | text field"), "Email");
    EXPECT_EQ(ui::hintFromMetadata("Order ref"), "Order ref");
    EXPECT_EQ(ui::hintFromMetadata(""), "");
    EXPECT_EQ(ui::hintFromMetadata("a|b | c"), "a|b") << "a bar inside a text is kept";
}

// ---- The list ---------------------------------------------------------------------------------

TEST_F(LearnedFieldsTest, ListsMappingsNewestFirstAndDeletesTheOneAsked) {
    giveBadgeValue();
    model->addLearnedMapping("Locker colour", FieldType::company, std::nullopt);
    model->addCustomLearnedMapping("Badge no", "Badge", std::string("org.example.browser"));
    // Both mappings are added before makeView, so the list is built from existing data, and the
    // custom mapping, added last, sorts first.
    makeView();
    EXPECT_FALSE(showsEmptyState());
    QAbstractItemModel* rows = view->mappings()->list()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    // Display role holds the hint, UserRole + 1 the meaning and UserRole + 2 the scope, or All
    // apps when the mapping has none.
    const auto row = [&](int r, int role) { return rows->index(r, 0).data(role).toString(); };
    EXPECT_EQ(row(0, Qt::DisplayRole), "badge no");
    EXPECT_EQ(row(0, Qt::UserRole + 1), "Badge (custom value)");
    EXPECT_EQ(row(0, Qt::UserRole + 2), "org.example.browser");
    EXPECT_EQ(row(1, Qt::DisplayRole), "locker colour");
    EXPECT_EQ(row(1, Qt::UserRole + 1), "Company");
    EXPECT_EQ(row(1, Qt::UserRole + 2), "All apps");

    // Each row's delete button is named after its normalized hint.
    click(control<QPushButton>("Delete mapping badge no"));
    const auto& mappings = model->data().learnedMappings;
    ASSERT_EQ(mappings.size(), 1u);
    EXPECT_EQ(mappings[0].normalizedHint, "locker colour");
    EXPECT_EQ(rows->rowCount(), 1);
    EXPECT_NE(control<QPushButton>("Delete mapping locker colour"), nullptr);
    // Only after pending deletions are flushed is the deleted row's button gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(named<QPushButton>(view.get(), "Delete mapping badge no"), nullptr);

    click(control<QPushButton>("Delete mapping locker colour"));
    EXPECT_TRUE(model->data().learnedMappings.empty());
    EXPECT_TRUE(showsEmptyState());
}

TEST_F(LearnedFieldsTest, ResetAllAsksFirstAndCancelKeepsEverything) {
    makeView();
    EXPECT_TRUE(showsEmptyState());
    auto* reset = control<QPushButton>("Reset All");
    EXPECT_FALSE(reset->isEnabled()) << "nothing to reset";
    model->addLearnedMapping("Locker colour", FieldType::company, std::nullopt);
    model->addLearnedMapping("Desk", FieldType::department, std::nullopt);
    EXPECT_FALSE(showsEmptyState());

    struct Answer {
        const char* button;
        std::size_t left;
    };
    // Cancel runs first and then Reset All, both against the same two mappings; Cancel keeps both,
    // so the second round still starts with 2.
    for (const Answer& answer : {Answer{"Cancel", 2}, Answer{"Reset All", 0}}) {
        SCOPED_TRACE(answer.button);
        click(reset);
        QMessageBox* question = view->mappings()->resetConfirmation();
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(question->isVisible());
        EXPECT_EQ(question->text(), "Reset every learned field mapping?");
        EXPECT_EQ(model->data().learnedMappings.size(), 2u) << "nothing happens before the answer";
        // The question's buttons are found by their text.
        click(named<QPushButton>(question, answer.button));
        EXPECT_EQ(model->data().learnedMappings.size(), answer.left);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The page drops its pointer to the question once the box has been deleted.
        EXPECT_EQ(view->mappings()->resetConfirmation(), nullptr) << "the question is gone";
    }
    EXPECT_TRUE(showsEmptyState());
    EXPECT_FALSE(reset->isEnabled());
}

} // namespace
} // namespace penwright::ui_test
