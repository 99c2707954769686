/*
 * Drives the Profiles section of the main window through ShellFixture. SetUp grants contacts
 * access and loads three contacts. openVault builds the model and window, selects the profiles
 * section, unlocks with the owner's approval and keeps the ProfilesContent in screen, which every
 * lookup helper searches. Widgets are found by names that join the profile name and a label, such
 * as "Work Email" or "Save Work Profile". Edits remain drafts inside a ProfileEditorForm until
 * Save or an import writes them, and tests prove this by comparing model->data() before and after.
 * openPicker has to run after openVault, and it fills list and search for the contact picker
 * tests.
 */
#include "ShellFixture.hpp"
#include "ui/sections/profiles/ContactListModel.hpp"
#include "ui/sections/profiles/ContactPickerView.hpp"
#include "ui/sections/profiles/ProfileEditorForm.hpp"
#include "ui/sections/profiles/ProfilesContent.hpp"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace penwright::ui_test {
namespace {

// Builds a record with exactly one e-mail address; the company is empty unless given.
ContactRecord contact(std::string id, std::string given, std::string family, std::string email,
                      std::string company = {}) {
    ContactRecord record;
    record.identifier = std::move(id);
    record.givenName = std::move(given);
    record.familyName = std::move(family);
    record.emailAddresses = {std::move(email)};
    record.organizationName = std::move(company);
    return record;
}

// The Profile Vault as the main window shows it once the owner has unlocked it.
class ProfileVaultTest : public ShellFixture {
protected:
    void SetUp() override {
        // Every test starts with contacts access granted; the picker error test replaces this
        // answer per case.
        contacts.requestAnswer = Expected<bool, std::string>(true);
        contacts.contacts = {
            contact("c1", "Ada", "Lovelace", "ada@engines.test", "Analytical Engines"),
            contact("c2", "Grace", "Hopper", "grace@navy.test"),
            contact("c3", "Alan", "Turing", "alan@bletchley.test"),
        };
    }

    // The window must exist and show the profiles section before unlocking; advance(0.1) lets the
    // owner prompt answer. EXPECT is used instead of ASSERT because gtest's ASSERT macros only
    // work in functions returning void, and callers check the returned pointer for null.
    ui::ProfilesContent* openVault() {
        commandedModel();
        makeWindow();
        window->show();
        window->select(ui::AppSection::profiles);
        owner.promptAnswer = true;
        model->unlockPrivateArchive();
        advance(0.1);
        EXPECT_TRUE(model->authenticator().isUnlocked());
        screen = window->findChild<ui::ProfilesContent*>();
        return screen;
    }

    // Searches the model's current data on each call, so it reflects the latest save. It throws
    // when no profile has the kind, so a missing profile fails the test instead of returning
    // something unrelated.
    const UserProfile& stored(ProfileKind kind) const {
        for (const UserProfile& profile : model->data().profiles) {
            if (profile.kind == kind) {
                return profile;
            }
        }
        throw std::logic_error("no such profile");
    }
    // Matches editors by the stored profile id rather than by position, so the order of the
    // editors does not matter.
    ui::ProfileEditorForm* editor(ProfileKind kind) const {
        for (ui::ProfileEditorForm* editor : screen->editors()) {
            if (editor->profileID() == stored(kind).id) {
                return editor;
            }
        }
        return nullptr;
    }
    QLineEdit* field(const char* name) const {
        return named<QLineEdit>(screen, QString::fromUtf8(name));
    }
    QAbstractButton* button(const char* name) const {
        return named<QAbstractButton>(screen, QString::fromUtf8(name));
    }
    // setText replaces the whole value at once and emits textChanged but not textEdited, so these
    // tests count on the form reacting to programmatic text changes.
    void type(const char* fieldName, const char* text) const {
        QLineEdit* edit = field(fieldName);
        ASSERT_NE(edit, nullptr) << fieldName;
        edit->setText(QString::fromUtf8(text));
    }
    // Asserts the button is enabled first, because click() on a disabled button does nothing and
    // would hide a failure.
    void click(const char* name) const {
        QAbstractButton* found = button(name);
        ASSERT_NE(found, nullptr) << name;
        ASSERT_TRUE(found->isEnabled()) << name;
        found->click();
    }
    // Returns nullopt when the profile has no value of that type, which lets expectations tell a
    // removed value from an empty one.
    static std::optional<std::string> valueOf(const UserProfile& profile, FieldType type) {
        const auto value = profile.values.find(type);
        return value == profile.values.end() ? std::nullopt : std::optional(value->second);
    }

    // "Import from Contacts" of one editor, and the sheet it opened, with the contacts loaded.
    ui::ContactPickerView* openPicker(const char* profileName) {
        // The button name joins the label and the profile, for example "Import from Contacts into
        // Work".
        click((std::string("Import from Contacts into ") + profileName).c_str());
        // Gives the picker time to load the contacts before its widgets are looked up.
        advance(0.1);
        auto* sheet = screen->findChild<ui::ContactPickerView*>();
        if (sheet != nullptr) {
            list = named<QListView>(sheet, QStringLiteral("Contacts"));
            search = named<QLineEdit>(sheet, QStringLiteral("Search contacts"));
        }
        return sheet;
    }
    // The text shown in column 0 of the given row of whatever the list currently displays, so it
    // follows the search filter.
    QString rowName(int row) const { return list->model()->index(row, 0).data().toString(); }

    // Null until openVault finds the profiles screen; every lookup helper searches inside it.
    ui::ProfilesContent* screen = nullptr;
    // Null until openPicker opens a sheet; a test that skips openPicker must not use list or
    // search.
    QListView* list = nullptr;
    QLineEdit* search = nullptr;
};

TEST_F(ProfileVaultTest, TheWindowShowsOneEditorPerProfileBehindTheGate) {
    ASSERT_NE(openVault(), nullptr);
    // One editor per stored profile, counted from the model rather than hard-coded.
    EXPECT_EQ(screen->editors().size(), model->data().profiles.size());
    // The two profiles' fields tell themselves apart.
    EXPECT_NE(field("Personal Email"), nullptr);
    EXPECT_NE(field("Work Email"), nullptr);
    EXPECT_NE(field("Work State / province"), nullptr);
    EXPECT_EQ(field("Personal Order number"), nullptr)
        << "task-specific kinds are not profile data";
    // The text comes from the personal profile the fixture seeds, which holds one value, so the
    // count below reads "1 populated values".
    EXPECT_EQ(field("Personal Email")->text().toStdString(), "jane@home.test");
    auto* count = named<QLabel>(screen, QStringLiteral("Personal populated values"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text().toStdString(), "1 populated values");
}

TEST_F(ProfileVaultTest, MakeActiveSwitchesTheActiveProfile) {
    ASSERT_NE(openVault(), nullptr);
    ASSERT_EQ(model->data().activeProfileID, stored(ProfileKind::personal).id);
    // Looks the editor up on each call so the badge is checked in the form as it is now.
    const auto badgeShown = [this](ProfileKind kind) {
        ui::ProfileEditorForm* form = editor(kind);
        return shownIn(named<QLabel>(form, QStringLiteral("Active profile")), form);
    };
    EXPECT_TRUE(badgeShown(ProfileKind::personal));
    EXPECT_FALSE(badgeShown(ProfileKind::work));
    // The Make Active button appears only on the profile that is not active.
    EXPECT_FALSE(shownIn(button("Make Personal Active"), screen));
    ASSERT_TRUE(shownIn(button("Make Work Active"), screen));

    click("Make Work Active");
    EXPECT_EQ(model->data().activeProfileID, stored(ProfileKind::work).id);
    EXPECT_TRUE(badgeShown(ProfileKind::work));
    EXPECT_FALSE(badgeShown(ProfileKind::personal));
    EXPECT_TRUE(shownIn(button("Make Personal Active"), screen));
    EXPECT_FALSE(shownIn(button("Make Work Active"), screen));
}

// One edit to one field, applied through the named field and checked against the stored value of
// type.
struct FieldEdit {
    ProfileKind kind;
    const char* field;
    FieldType type;
    const char* text;
    std::optional<std::string> storedAs; // absent: the kind is removed
};

TEST_F(ProfileVaultTest, SaveProfileStoresTheDraftOfThatProfileOnly) {
    ASSERT_NE(openVault(), nullptr);
    // A whitespace-only email is treated as blank, so saving it removes the email value rather
    // than storing spaces.
    const FieldEdit edits[] = {
        {ProfileKind::personal, "Personal Phone", FieldType::phone, "+1 555 0199", "+1 555 0199"},
        {ProfileKind::personal, "Personal Email", FieldType::email, "   ", std::nullopt},
        {ProfileKind::work, "Work Email", FieldType::email, "desk@work.test", "desk@work.test"},
        {ProfileKind::work, "Work Postal code", FieldType::postalCode, "12345", "12345"},
    };
    for (const FieldEdit& e : edits) {
        SCOPED_TRACE(e.field);
        const char* name = e.kind == ProfileKind::personal ? "Personal" : "Work";
        const std::string save = std::string("Save ") + name + " Profile";
        // The other profile is copied before each edit so the test can prove the save changed only
        // the edited profile.
        const ProfileKind other =
            e.kind == ProfileKind::personal ? ProfileKind::work : ProfileKind::personal;
        const UserProfile otherBefore = stored(other);
        const AppData before = model->data();
        EXPECT_FALSE(button(save.c_str())->isEnabled()) << "nothing to save yet";

        type(e.field, e.text);
        // The whole AppData is compared, so typing must write nothing anywhere.
        EXPECT_TRUE(model->data() == before) << "an edit is a draft until saved";
        EXPECT_TRUE(editor(e.kind)->hasUnsavedEdits());

        // Moves the clock 5 s so the saved updatedAt can only match if the save stamped it with
        // model->now().
        advance(5);
        click(save.c_str());
        EXPECT_EQ(valueOf(stored(e.kind), e.type), e.storedAs) << rawValue(e.type);
        EXPECT_EQ(stored(e.kind).updatedAt, model->now());
        EXPECT_TRUE(stored(other) == otherBefore) << "the other profile is untouched";
        EXPECT_EQ(model->lastOutcome().status, FillStatus::profileSaved);
        EXPECT_FALSE(editor(e.kind)->hasUnsavedEdits());
        EXPECT_FALSE(button(save.c_str())->isEnabled());
    }
    // Saved to the vault, not only held in memory.
    const AppData saved = model->data();
    // Dropping the model and building a new one means the comparison can only pass from what was
    // actually written to storage.
    model.reset();
    makeModel();
    EXPECT_TRUE(model->data().profiles == saved.profiles);
}

TEST_F(ProfileVaultTest, CustomValuesAreAddedRemovedAndSavedWithTheProfile) {
    ASSERT_NE(openVault(), nullptr);
    EXPECT_EQ(field("Work custom value 1 Label"), nullptr);
    click("Add Work Custom Value");
    // The labels " Badge ID " and "Badge ID" clash once trimmed, which is why Save is disabled
    // after the second row.
    type("Work custom value 1 Label", " Badge ID ");
    type("Work custom value 1 Value", "B-2291");
    click("Add Work Custom Value");
    type("Work custom value 2 Label", "Badge ID");
    type("Work custom value 2 Value", "B-0000");
    EXPECT_FALSE(button("Save Work Profile")->isEnabled()) << "two values under one label";
    auto* status = named<QLabel>(screen, QStringLiteral("Work status"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(shownIn(status, screen));
    EXPECT_EQ(status->text().toStdString(), "Each custom value needs its own label.");
    // Renaming the clashing label clears the problem and enables Save again.
    type("Work custom value 2 Label", "Desk");
    click("Add Work Custom Value"); // left blank: dropped on save
    click("Save Work Profile");
    const std::map<std::string, std::string> both{{"Badge ID", "B-2291"}, {"Desk", "B-0000"}};
    EXPECT_EQ(stored(ProfileKind::work).customValues, both) << "labels trimmed, blank row dropped";
    EXPECT_TRUE(stored(ProfileKind::personal).customValues.empty());
    EXPECT_EQ(field("Work custom value 3 Label"), nullptr) << "the editor shows what was stored";

    // Removing row 1 renumbers the rest, so Desk becomes row 1 and there is no longer a row 2.
    click("Remove Work custom value 1");
    ASSERT_NE(field("Work custom value 1 Label"), nullptr);
    EXPECT_EQ(field("Work custom value 1 Label")->text().toStdString(), "Desk");
    EXPECT_EQ(field("Work custom value 2 Label"), nullptr);
    EXPECT_EQ(stored(ProfileKind::work).customValues, both) << "removing is an edit too";
    click("Save Work Profile");
    const std::map<std::string, std::string> one{{"Desk", "B-0000"}};
    EXPECT_EQ(stored(ProfileKind::work).customValues, one);

    // A value without a label cannot be saved.
    click("Add Work Custom Value");
    type("Work custom value 2 Value", "orphan");
    EXPECT_FALSE(button("Save Work Profile")->isEnabled());
    EXPECT_EQ(status->text().toStdString(), "Give every custom value a label.");
}

TEST_F(ProfileVaultTest, ChangesMadeElsewhereReachTheEditorWithoutLosingUnsavedEdits) {
    ASSERT_NE(openVault(), nullptr);
    // A clean editor simply shows the new values.
    UserProfile personal = stored(ProfileKind::personal);
    personal.values[FieldType::city] = "Springfield";
    // replaceProfile stands for a change made outside this editor; a clean editor simply reloads
    // from it.
    model->replaceProfile(personal);
    EXPECT_EQ(field("Personal City")->text().toStdString(), "Springfield");
    EXPECT_FALSE(editor(ProfileKind::personal)->hasUnsavedEdits());

    // With unsaved edits: untouched fields follow, edited ones keep the user's text and the
    // edited one that changed elsewhere too is pointed out.
    type("Personal Phone", "+1 555 0111");
    type("Personal City", "Shelbyville");
    personal = stored(ProfileKind::personal);
    personal.values[FieldType::phone] = "+1 555 0222";
    personal.values[FieldType::email] = "new@home.test";
    model->replaceProfile(personal);
    EXPECT_EQ(field("Personal Email")->text().toStdString(), "new@home.test");
    EXPECT_EQ(field("Personal Phone")->text().toStdString(), "+1 555 0111");
    EXPECT_EQ(field("Personal City")->text().toStdString(), "Shelbyville");
    EXPECT_TRUE(editor(ProfileKind::personal)->hasUnsavedEdits());
    auto* status = named<QLabel>(screen, QStringLiteral("Personal status"));
    ASSERT_NE(status, nullptr);
    // Only Phone is named as a conflict, because only Phone changed on both sides.
    EXPECT_TRUE(status->text().contains(QStringLiteral("Phone"))) << "the conflicting kind";
    EXPECT_FALSE(status->text().contains(QStringLiteral("City"))) << "changed here only";

    // Saving keeps both: the edits and the change made elsewhere.
    click("Save Personal Profile");
    // The local edits win for the fields edited here, and Email keeps the value set elsewhere.
    EXPECT_EQ(valueOf(stored(ProfileKind::personal), FieldType::phone), "+1 555 0111");
    EXPECT_EQ(valueOf(stored(ProfileKind::personal), FieldType::city), "Shelbyville");
    EXPECT_EQ(valueOf(stored(ProfileKind::personal), FieldType::email), "new@home.test");

    // Revert drops the draft for the stored profile.
    type("Personal Phone", "+1 555 0333");
    // Revert goes back to the stored value, which after the save above is "+1 555 0111".
    click("Revert Personal Profile");
    EXPECT_EQ(field("Personal Phone")->text().toStdString(), "+1 555 0111");
    EXPECT_FALSE(editor(ProfileKind::personal)->hasUnsavedEdits());

    // Custom values are taken in as a whole: edited ones stay, and a change elsewhere is named.
    click("Add Personal Custom Value");
    type("Personal custom value 1 Label", "Locker");
    personal = stored(ProfileKind::personal);
    personal.customValues["Badge ID"] = "B-7";
    // Custom values merge as a single unit: the draft keeps its lone Locker row, the Badge ID
    // added elsewhere stays hidden, and the status names Custom values.
    model->replaceProfile(personal);
    EXPECT_EQ(field("Personal custom value 1 Label")->text().toStdString(), "Locker");
    EXPECT_EQ(field("Personal custom value 2 Label"), nullptr);
    EXPECT_TRUE(status->text().contains(QStringLiteral("Custom values")));
    // After Revert the stored Badge ID row shows and the conflict status is hidden.
    click("Revert Personal Profile");
    EXPECT_EQ(field("Personal custom value 1 Label")->text().toStdString(), "Badge ID");
    EXPECT_FALSE(status->isVisibleTo(screen));
}

TEST_F(ProfileVaultTest, ThePickerSearchesAndImportsOnlyTheChosenRowIntoItsProfile) {
    ASSERT_NE(openVault(), nullptr);
    // An unsaved edit is made first to prove an import merges into the draft instead of replacing
    // it.
    type("Work Job title", "Analyst"); // an unsaved edit the import must not wipe out
    const AppData before = model->data();
    QPointer<ui::ContactPickerView> sheet = openPicker("Work");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(search, nullptr);
    // All three contacts from SetUp are listed before any search.
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_TRUE(model->data() == before) << "loading imports nothing";

    struct Search {
        const char* query;
        std::vector<const char*> names;
    };
    // Search ignores case and matches the name, the company or the e-mail address; "a" matches all
    // three, and they stay in their original order.
    const Search searches[] = {
        {"GRACE", {"Grace Hopper"}},
        {"analytical", {"Ada Lovelace"}}, // the company
        {"bletchley", {"Alan Turing"}},   // the e-mail address
        {"a", {"Ada Lovelace", "Grace Hopper", "Alan Turing"}},
        {"nobody", {}},
    };
    for (const Search& s : searches) {
        SCOPED_TRACE(s.query);
        search->setText(QString::fromUtf8(s.query));
        ASSERT_EQ(list->model()->rowCount(), static_cast<int>(s.names.size()));
        for (std::size_t i = 0; i < s.names.size(); ++i) {
            EXPECT_EQ(rowName(static_cast<int>(i)).toStdString(), s.names[i]);
        }
        // The "No contacts found" label and the list take turns: exactly one of them is shown.
        EXPECT_EQ(shownIn(named<QLabel>(sheet, QStringLiteral("No contacts found")), sheet),
                  s.names.empty());
        EXPECT_EQ(shownIn(list, sheet), !s.names.empty());
    }

    // Moving onto a row is not choosing it.
    search->setText(QStringLiteral("grace"));
    // Down from the search field moves the current row without importing anything.
    QTest::keyClick(search, Qt::Key_Down);
    ASSERT_TRUE(list->currentIndex().isValid());
    EXPECT_TRUE(model->data() == before);

    // "Import" chooses the current row, for the Work profile only.
    auto* import = named<QPushButton>(sheet, QStringLiteral("Import"));
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(import->isEnabled());
    import->click();
    const UserProfile& work = stored(ProfileKind::work);
    EXPECT_EQ(valueOf(work, FieldType::firstName), "Grace");
    EXPECT_EQ(valueOf(work, FieldType::workEmail), "grace@navy.test");
    // before.profiles[0] is compared as the Personal profile, so this relies on Personal being
    // stored first.
    EXPECT_TRUE(stored(ProfileKind::personal) == before.profiles[0]) << "Personal untouched";
    // Each import adds one activity entry, placed at the front.
    ASSERT_EQ(model->data().activity.size(), before.activity.size() + 1);
    EXPECT_EQ(model->data().activity.front().action, ActivityAction::imported);
    // The editor shows the import and still holds its unsaved edit.
    EXPECT_EQ(field("Work First name")->text().toStdString(), "Grace");
    EXPECT_EQ(field("Work Job title")->text().toStdString(), "Analyst");

    // Return on a row chooses it as well, and the sheet stays open for another.
    search->clear();
    // Clearing the search shows all rows again, so row 0 is Ada.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(valueOf(stored(ProfileKind::work), FieldType::firstName), "Ada");
    EXPECT_EQ(valueOf(stored(ProfileKind::work), FieldType::company), "Analytical Engines");
    EXPECT_TRUE(stored(ProfileKind::personal) == before.profiles[0]);
    EXPECT_TRUE(sheet->isVisible());

    named<QPushButton>(sheet, QStringLiteral("Done"))->click();
    // Done removes the sheet through deferred deletion; handling the posted DeferredDelete events
    // lets the QPointer go null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull()) << "Done closes the sheet";
}

TEST_F(ProfileVaultTest, ThePickerSaysWhyThereAreNoContacts) {
    struct Case {
        const char* name;
        std::optional<Expected<bool, std::string>> answer;
        bool emptyBook;
        const char* page;
        const char* error;
    };
    // A refused permission shows "Contacts unavailable" with an error, while an empty address book
    // shows "No contacts found" with the error label hidden.
    const Case cases[] = {
        {"refused", Expected<bool, std::string>(false), false, "Contacts unavailable",
         "Contacts permission was not granted."},
        {"empty book", Expected<bool, std::string>(true), true, "No contacts found", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied before openVault so the picker sees this case's answer.
        contacts.requestAnswer = c.answer;
        if (c.emptyBook) {
            // The cases run in order, so the refused case still has the full address book.
            contacts.contacts.clear();
        }
        ASSERT_NE(openVault(), nullptr);
        const AppData before = model->data();
        ui::ContactPickerView* sheet = openPicker("Personal");
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(shownIn(named<QLabel>(sheet, QString::fromUtf8(c.page)), sheet));
        EXPECT_FALSE(shownIn(list, sheet));
        EXPECT_FALSE(named<QPushButton>(sheet, QStringLiteral("Import"))->isEnabled());
        auto* error = named<QLabel>(sheet, QStringLiteral("Contacts error"));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->text().toStdString(), c.error);
        // The error label is shown only when the expected error text is not empty.
        EXPECT_EQ(shownIn(error, sheet), *c.error != '\0');
        EXPECT_TRUE(model->data() == before);
        // Called by hand so the next case starts with a new model and window; gtest still calls
        // TearDown once more when the test ends.
        TearDown();
    }
}

} // namespace
} // namespace penwright::ui_test
