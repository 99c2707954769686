#include "desktop/FocusedFormTest.hpp"
#include "model/AppData.hpp"
#include "model/json/AppDataJson.hpp"
#include "support/RunProcess.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

namespace penwright::desktop_test {
namespace {

using test_support::runProcess;

rapidjson::Document parsed(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << "no JSON on stdout";
    return document;
}

class CliOnDesktop : public FocusedFormTest {
protected:
    void formReady() override { blank = app->dump(); }
    void TearDown() override {
        if (!dataFile.empty()) {
            std::filesystem::remove(dataFile);
        }
        FocusedFormTest::TearDown();
    }

    // An AppData document with a Personal profile (active) and a Work one.
    std::string writeData() {
        AppData data = AppData::makeNew(Instant{0});
        for (UserProfile& profile : data.profiles) {
            const bool personal = profile.id == data.activeProfileID;
            profile.setValue(personal ? "jane.doe@example.com" : "jane@acme.example",
                             FieldType::email, Instant{0});
            if (personal) {
                profile.setValue("+1 555 0100", FieldType::phone, Instant{0});
                profile.setValue("Acme Tools", FieldType::company, Instant{0});
                profile.setValue("12 Oak Street", FieldType::addressLine1, Instant{0});
                profile.setValue("90210", FieldType::postalCode, Instant{0});
            }
        }
        dataFile = (std::filesystem::temp_directory_path() /
                    ("penwright-cli-data-" + std::to_string(::getpid()) + ".json"))
                       .string();
        std::ofstream(dataFile) << json::encodeAppData(data);
        return dataFile;
    }

    std::map<std::string, std::string> blank;
    std::string dataFile;
};

TEST_P(CliOnDesktop, InspectShowsTheFocusedFieldButNeverItsValue) {
    const Element city = controlAt(*app, cityPoint.x, cityPoint.y);
    ASSERT_TRUE(focusControl(city));
    const auto result = runProcess(PENWRIGHT_CLI_PATH, {"inspect"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.find("Springfield"), std::string::npos);
    const auto snapshot = parsed(result.out);
    ASSERT_TRUE(snapshot.IsObject());
    EXPECT_STREQ(snapshot["semanticType"].GetString(), "city");
    EXPECT_STREQ(snapshot["role"].GetString(), "AXTextField");
    EXPECT_TRUE(snapshot["hasValue"].GetBool());
    EXPECT_STREQ(snapshot["applicationBundleIdentifier"].GetString(),
                 GetParam() == Toolkit::qt ? "penwright_qt_form" : "penwright_gtk_form");
    EXPECT_NE(std::string(snapshot["metadata"].GetString()).find("City"), std::string::npos);
    EXPECT_EQ(snapshot["frame"]["x"].GetDouble(), 130);
    EXPECT_EQ(snapshot["frame"]["y"].GetDouble(), 164);
    EXPECT_EQ(snapshot["elementToken"].GetInt64(), accessibility->token(city));
    EXPECT_FALSE(snapshot.HasMember("value"));
    EXPECT_FALSE(snapshot.HasMember("currentValue"));
}

TEST_P(CliOnDesktop, InspectShowsAPasswordControlAsUnclassifiedAndBlank) {
    ASSERT_TRUE(focusControl(controlAt(*app, passwordPoint.x, passwordPoint.y)));
    const auto result = runProcess(PENWRIGHT_CLI_PATH, {"inspect"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto snapshot = parsed(result.out);
    ASSERT_TRUE(snapshot.IsObject()) << result.out;
    EXPECT_STREQ(snapshot["role"].GetString(), "AXSecureTextField");
    EXPECT_STREQ(snapshot["semanticType"].GetString(), "unknown");
    EXPECT_FALSE(snapshot["hasValue"].GetBool());
}

TEST_P(CliOnDesktop, FillWritesTheFocusedFieldAndPrintsTheOutcome) {
    ASSERT_TRUE(focusControl(controlAt(*app, emailPoint.x, emailPoint.y)));
    const auto result = runProcess(PENWRIGHT_CLI_PATH, {"fill", "--data", writeData()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto outcome = parsed(result.out);
    ASSERT_TRUE(outcome.IsObject());
    EXPECT_STREQ(outcome["status"].GetString(), "filled");
    EXPECT_STREQ(outcome["message"].GetString(), "Filled");
    EXPECT_STREQ(outcome["fieldType"].GetString(), "email");
    EXPECT_STREQ(outcome["source"].GetString(), "Profile");
    EXPECT_STREQ(outcome["sourceName"].GetString(), "Personal");
    EXPECT_STREQ(outcome["detail"].GetString(), "Email from Personal");
    EXPECT_EQ(outcome["filledCount"].GetInt64(), 1);
    EXPECT_FALSE(outcome["usedOCR"].GetBool());
    EXPECT_TRUE(outcome["fieldDisplayName"].IsNull());
    auto expected = blank;
    expected["email"] = "jane.doe@example.com";
    EXPECT_EQ(app->dump(), expected);
}

TEST_P(CliOnDesktop, FillReportsARefusalAsItsOutcome) {
    ASSERT_TRUE(focusControl(controlAt(*app, agreePoint.x, agreePoint.y)));
    const auto result = runProcess(PENWRIGHT_CLI_PATH, {"fill", "--data", writeData()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto outcome = parsed(result.out);
    EXPECT_STREQ(outcome["status"].GetString(), "blockedAction");
    EXPECT_STREQ(outcome["fieldType"].GetString(), "consent");
    EXPECT_TRUE(outcome["source"].IsNull());
    EXPECT_EQ(outcome["filledCount"].GetInt64(), 0);
    EXPECT_EQ(app->dump(), blank);
}

TEST_P(CliOnDesktop, FillFormWritesEveryRecognisedBlankField) {
    ASSERT_TRUE(focusControl(controlAt(*app, streetPoint.x, streetPoint.y)));
    const auto result = runProcess(PENWRIGHT_CLI_PATH, {"fill", "--form", "--data", writeData()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto outcome = parsed(result.out);
    EXPECT_STREQ(outcome["status"].GetString(), "filledForm");
    EXPECT_EQ(outcome["filledCount"].GetInt64(), 5);
    EXPECT_STREQ(outcome["detail"].GetString(), "5 blank fields filled");
    const auto values = app->dump();
    EXPECT_EQ(values.at("street"), "12 Oak Street");
    EXPECT_EQ(values.at("city"), "Springfield");
    EXPECT_EQ(values.at("painted"), "");
}

INSTANTIATE_TEST_SUITE_P(Forms, CliOnDesktop, ::testing::Values(Toolkit::qt, Toolkit::gtk),
                         [](const auto& testInfo) {
                             return std::string(toolkitName(testInfo.param));
                         });

TEST_F(DesktopTest, InspectWithNothingFocusedPrintsNull) {
    const auto result = runProcess(PENWRIGHT_CLI_PATH, {"inspect"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "null\n");
}

} // namespace
} // namespace penwright::desktop_test
