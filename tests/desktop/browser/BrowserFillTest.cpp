/*
 * Runs the fill engine on the real desktop against a form page in Firefox and in Chromium, and
 * checks each outcome against what the page then holds. Every test starts from the page as
 * BrowserTest's SetUp resets it, and compares the page's dump with the dump taken right after that
 * reset. sources() sets the personal profile as the active one, and the personal profile carries
 * the expected value for every field in blankFields. The tests cover single fills, whole-form
 * fills and undo, fields that must be refused, clipboard restore and clipboard-manager privacy,
 * fills under processor load, and the command-line tool.
 */
#include "desktop/browser/BrowserTest.hpp"
#include "desktop/support/FieldDifferences.hpp"
#include "desktop/support/ProcessorLoad.hpp"
#include "desktop/support/WatchingClipboardManager.hpp"
#include "desktop/support/WebFormFields.hpp"
#include "fill/AutofillEngine.hpp"
#include "model/AppData.hpp"
#include "model/json/AppDataJson.hpp"
#include "platform/TaskScope.hpp"
#include "platform/linux/X11Keyboard.hpp"
#include "platform/linux/X11Pasteboard.hpp"
#include "platform/sim/SimDesktop.hpp"
#include "support/Printers.hpp"
#include "support/RunProcess.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <rapidjson/document.h>
#include <unistd.h>

namespace penwright::desktop_test {
namespace {

using linux_platform::X11Pasteboard;

constexpr const auto& blankFields = webFormBlankFields;

// The fill engine with the real desktop's services, against a browser.
class BrowserFill : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        startFillEngine();
        blank = browser().dump();
    }
    // Copies each expected field value from blankFields, then sets city to a value of its own, so
    // a blank form can be filled entirely from this profile.
    static UserProfile personal(Uuid id) {
        std::map<FieldType, std::string> values;
        for (const PageField& field : blankFields) {
            values[field.type] = field.value;
        }
        values[FieldType::city] = "Shelbyville";
        return UserProfile(id, ProfileKind::personal, "Personal", values, {}, Instant{0});
    }
    // The work profile holds a different email, so a fill that draws on it instead of the active
    // personal profile writes a value the checks do not expect.
    FillSources sources() const {
        UserProfile work(Uuid::random(), ProfileKind::work, "Work",
                         {{FieldType::email, "jane@acme.example"}}, {}, Instant{0});
        return FillSources{{personal(personalId), work}, personalId, {}, {}};
    }

    // One single fill of a blank field: the outcome and what the page then holds must agree.
    void fillAndCheck(const PageField& field) {
        SCOPED_TRACE(field.id);
        browser().reset();
        ASSERT_TRUE(focusField(field.id));
        const FillOutcome outcome = run(engine->fillFocusedField(sources(), false, false));
        auto expected = blank;
        expected[field.id] = field.value;
        const auto page = browser().dump();
        EXPECT_EQ(outcome.status, FillStatus::filled);
        EXPECT_EQ(outcome.fieldType, field.type);
        // Status is checked above and the page is checked here in both branches, so a failed fill
        // still shows whether it touched the page.
        if (outcome.status == FillStatus::filled) {
            EXPECT_EQ(differingFields(page, expected), "") << "said filled, but the page differs";
        } else {
            EXPECT_EQ(differingFields(page, blank), "") << "not filled, yet the page changed";
        }
    }

    Uuid personalId = Uuid::random();
    std::map<std::string, std::string> blank;
};

TEST_P(BrowserFill, FillsTheFocusedFieldOnlyWhenThePageHoldsTheValueAndUndoes) {
    for (const PageField& field : blankFields) {
        fillAndCheck(field);
        if (HasFatalFailure()) {
            return;
        }
        // Each field is undone before the next one is filled, so one fill's leftovers cannot hide
        // the next. The restore reaches the page asynchronously, hence the three-second wait.
        EXPECT_EQ(run(engine->undoLastFill()).status, FillStatus::undone) << field.id;
        EXPECT_TRUE(runUntil([&] { return browser().dump() == blank; }, 3))
            << "undo left " << field.id << " changed";
    }
}

struct RefusedField {
    const char* id;
    FillStatus status;
    FieldType type;
};

TEST_P(BrowserFill, LeavesAloneWhatMustNotBeFilled) {
    // Each entry gives a field, the status its refusal must report and the type the engine must
    // still recognise for it. The password field reports unknown as its type.
    const RefusedField fields[] = {
        {"password", FillStatus::blockedAction, FieldType::unknown},
        {"city", FillStatus::fieldAlreadyHasValue, FieldType::city},
        {"agree", FillStatus::blockedAction, FieldType::consent},
    };
    for (const RefusedField& field : fields) {
        SCOPED_TRACE(field.id);
        browser().reset();
        ASSERT_TRUE(focusField(field.id));
        const FillOutcome outcome = run(engine->fillFocusedField(sources(), false, false));
        EXPECT_EQ(outcome.status, field.status);
        EXPECT_EQ(outcome.fieldType, field.type);
        EXPECT_EQ(outcome.filledCount, 0);
        EXPECT_EQ(differingFields(browser().dump(), blank), "");
    }
    EXPECT_FALSE(engine->canUndo());
}

TEST_P(BrowserFill, FillsEveryRecognisedBlankFieldAndUndoRestoresThem) {
    // fillForm starts from a focused field in the form; filledCount must equal the number of
    // blankFields entries, so any refused field counted as filled fails the test.
    ASSERT_TRUE(focusField("email"));
    const FillOutcome outcome = run(engine->fillForm(sources(), false));
    auto expected = blank;
    for (const PageField& field : blankFields) {
        expected[field.id] = field.value;
    }
    EXPECT_EQ(outcome.status, FillStatus::filledForm);
    EXPECT_EQ(outcome.filledCount, static_cast<int>(std::size(blankFields)));
    // The prefilled city, the password and the consent box keep their state.
    EXPECT_EQ(differingFields(browser().dump(), expected), "");

    const FillOutcome undone = run(engine->undoLastFill());
    EXPECT_EQ(undone.status, FillStatus::undone);
    EXPECT_TRUE(runUntil([&] { return browser().dump() == blank; }, 3))
        << "undo did not restore the form";
}

// What another application left on the clipboard: text, markup and a private type.
PasteboardItem previousContent() {
    // The three types must all survive. The private binary type would reveal a restore that kept
    // only the text.
    return PasteboardItem{{{"text/plain;charset=utf-8", bytesOf("Meeting notes, 3 pm")},
                           {"text/html", bytesOf("<p>Meeting notes</p>")},
                           {"application/x-notes-internal", bytesOf("\x01\x02\x03")}}};
}

TEST_P(BrowserFill, PutsBackTheOtherClipboardAndNoClipboardManagerSeesTheValue) {
    // The manager starts before anything is copied, so it sees every clipboard change that
    // follows.
    std::unique_ptr<WatchingClipboardManager> manager;
    ASSERT_NO_THROW(manager = std::make_unique<WatchingClipboardManager>());
    const PasteboardItem previous = previousContent();
    inOther([&](X11Pasteboard& theirs) { ASSERT_TRUE(theirs.writeItems({previous})); });
    // Waits until the other client owns the clipboard and our pasteboard can read its text, so the
    // fills below start from a clipboard that belongs to someone else.
    ASSERT_TRUE(
        runUntil([&] { return !ourPasteboard->ownsClipboard() && ourPasteboard->string(); }));
    // The manager reads an ordinary copy: the check below is not vacuous.
    ASSERT_TRUE(runUntil([&] { return manager->texts().size() == 1; }, 3));

    // Fields whose labels the inspector reads today: this checks the paste, not the labelling.
    for (const PageField& field : {blankFields[1], blankFields[3]}) {
        fillAndCheck(field);
    }
    std::vector<PasteboardItem> after;
    inOther([&](X11Pasteboard& theirs) { after = theirs.items(); });
    // The fills must hand the clipboard back with the same items and types the other application
    // wrote, compared as a whole.
    EXPECT_TRUE(after == std::vector<PasteboardItem>{previous})
        << "the other application's clipboard did not come back intact";

    // Gives the manager time to read any late clipboard change before its texts are searched for
    // field values.
    runFor(0.5);
    for (const std::string& text : manager->texts()) {
        for (const PageField& field : blankFields) {
            EXPECT_EQ(text.find(field.value), std::string::npos)
                << "a clipboard manager read the " << rawValue(field.type) << " value";
        }
    }
    // Paste fills went through the clipboard, and were marked.
    EXPECT_GE(manager->secretsSkipped(), 1);
}

// The fields are filled while the load object exists, and its destructor ends at the end of the
// test.
TEST_P(BrowserFill, FillsWithTheProcessorsBusy) {
    std::unique_ptr<ProcessorLoad> load;
    ASSERT_NO_THROW(load = std::make_unique<ProcessorLoad>(60));
    for (const PageField& field : {blankFields[1], blankFields[2], blankFields[3]}) {
        fillAndCheck(field);
    }
}

TEST_P(BrowserFill, CommandLineFillLandsInThePage) {
    AppData data = AppData::makeNew(Instant{0});
    for (UserProfile& profile : data.profiles) {
        if (profile.id == data.activeProfileID) {
            profile.setValue("+1 555 0100", FieldType::phone, Instant{0});
        }
    }
    // The process id in the file name keeps concurrent runs from sharing one data file.
    const std::string dataFile = (std::filesystem::temp_directory_path() /
                                  ("penwright-browser-data-" + std::to_string(::getpid())))
                                     .string();
    // The temporary stream is flushed and closed at the end of this statement, before the
    // command-line tool reads the file.
    std::ofstream(dataFile) << json::encodeAppData(data);
    ASSERT_TRUE(focusField("phone"));
    const auto result = test_support::runProcess(PENWRIGHT_CLI_PATH, {"fill", "--data", dataFile});
    // The file is removed before the assertions, so a failed assertion does not leave it behind.
    std::filesystem::remove(dataFile);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    rapidjson::Document outcome;
    outcome.Parse(result.out.c_str());
    ASSERT_TRUE(!outcome.HasParseError() && outcome.IsObject()) << "no JSON on stdout";
    auto expected = blank;
    expected["phone"] = "+1 555 0100";
    // The tool reports its outcome as a JSON object on stdout, with status and field type given as
    // strings.
    EXPECT_STREQ(outcome["status"].GetString(), "filled");
    EXPECT_STREQ(outcome["fieldType"].GetString(), "phone");
    EXPECT_EQ(differingFields(browser().dump(), expected), "");
}

// Each test runs once per browser, and the browser's name is the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Browsers, BrowserFill,
                         ::testing::Values(Browser::firefox, Browser::chromium),
                         [](const auto& testInfo) {
                             return std::string(browserName(testInfo.param));
                         });

} // namespace
} // namespace penwright::desktop_test
