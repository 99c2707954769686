#include "fields/TextClassifier.hpp"

#include "model/UnicodeText.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace penwright {
namespace {

// Raw values read better than enum numbers in failure messages.
std::string labelResult(std::optional<std::string_view> label) {
    const auto type = TextClassifier::classifyLabel(label);
    return type ? std::string(rawValue(*type)) : std::string("none");
}

std::string valueResult(std::string_view value,
                        std::optional<std::string_view> hint = std::nullopt) {
    return std::string(rawValue(TextClassifier::classify(value, hint)));
}

std::string asciiUpper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return text;
}

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(TextClassifierNormalize, CollapsesWhiteSpaceAndKeepsCaseAndPunctuation) {
    const TextCase cases[] = {
        {"", ""},
        {" \t\n ", ""},
        {"E-mail:", "E-mail:"},
        {"  First \t\t Name  ", "First Name"},
        {"\u00A0Postal\u00A0\u00A0code\u00A0", "Postal code"},
        {"Line one\r\nLine two\nthree", "Line one Line two three"},
        {"em\u2003space\u2028separator\u3000ideographic", "em space separator ideographic"},
        {"MiXeD Case, kept!", "MiXeD Case, kept!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextClassifier::normalize(c.input), c.expected) << '"' << c.input << '"';
    }
}

// Every keyword of every label rule, alone, upper-cased and inside a longer label.
TEST(TextClassifierLabel, EveryKeywordNamesItsRow) {
    struct Row {
        FieldType type;
        std::vector<std::string> keywords;
    };
    const Row rows[] = {
        {FieldType::consent,
         {"agree", "accept terms", "authorize", "authorization", "consent", "certify", "subscribe",
          "purchase", "place order", "remember me"}},
        {FieldType::serialNumber,
         {"serial number", "serial no", "serial", "service tag", "imei", "device id"}},
        {FieldType::orderNumber,
         {"order number", "order no", "order id", "confirmation number", "confirmation code"}},
        {FieldType::preferredName, {"preferred name", "nickname", "display name"}},
        {FieldType::firstName, {"first name", "given name", "forename"}},
        {FieldType::middleName, {"middle name", "middle initial"}},
        {FieldType::lastName, {"last name", "family name", "surname"}},
        {FieldType::nameSuffix, {"name suffix", "suffix", "generation"}},
        {FieldType::name, {"full name", "legal name", "your name", "contact name"}},
        {FieldType::workEmail, {"work email", "business email", "company email"}},
        {FieldType::secondaryEmail, {"alternate email", "secondary email", "other email"}},
        {FieldType::email, {"email", "e mail", "electronic mail"}},
        {FieldType::workPhone, {"work phone", "office phone", "business phone"}},
        {FieldType::secondaryPhone, {"alternate phone", "secondary phone", "other phone"}},
        {FieldType::phone, {"phone", "telephone", "mobile", "cell number", "contact number"}},
        {FieldType::addressLine2,
         {"address line 2", "address 2", "apartment", "apt", "suite", "unit"}},
        {FieldType::addressLine1, {"address line 1", "address 1", "street address", "street"}},
        {FieldType::postalCode, {"postal code", "postcode", "zip code", "zip"}},
        {FieldType::state, {"state", "province", "region"}},
        {FieldType::city, {"city", "town", "locality"}},
        {FieldType::country, {"country", "nation"}},
        {FieldType::address,
         {"shipping address", "billing address", "mailing address", "home address", "full address",
          "address"}},
        {FieldType::jobTitle, {"job title", "role title", "position title", "occupation"}},
        {FieldType::department, {"department", "division", "team name"}},
        {FieldType::company,
         {"company", "organization", "organisation", "employer", "business name", "company name"}},
        {FieldType::website, {"website", "web site", "homepage", "portfolio url"}},
        {FieldType::date, {"date", "birth date", "date of birth", "dob"}},
    };
    for (const auto& row : rows) {
        const std::string expected(rawValue(row.type));
        for (const auto& keyword : row.keywords) {
            EXPECT_EQ(labelResult(keyword), expected) << keyword;
            EXPECT_EQ(labelResult(asciiUpper(keyword)), expected) << keyword;
            EXPECT_EQ(labelResult("Please enter " + keyword + " below"), expected) << keyword;
        }
    }
}

TEST(TextClassifierLabel, EarlierRowWinsWhenTwoRowsMatch) {
    const TextCase cases[] = {
        {"Email address", "email"},
        {"Your email address", "email"},
        {"Place order", "consent"},
        {"Purchase number", "consent"},
        {"Company url", "company"},
        {"Company name", "company"},
        {"Company email", "workEmail"},
        {"Street address", "addressLine1"},
        {"Billing address", "address"},
        {"Apt / Suite", "addressLine2"},
        {"ZIP / Postal code", "postalCode"},
        {"State / Province", "state"},
        {"Serial number of the order", "serialNumber"},
        {"Work email", "workEmail"},
        {"Other phone", "secondaryPhone"},
        {"Mobile", "phone"},
        {"Team name", "department"},
        {"I agree to the terms", "consent"},
        {"Authorize payment", "consent"},
        {"Subscribe to newsletter", "consent"},
        {"Remember me", "consent"},
        {"Email me a receipt for this purchase", "consent"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labelResult(c.input), c.expected) << c.input;
    }
}

TEST(TextClassifierLabel, KeywordsMatchOnlyWholeSpaceSeparatedWords) {
    const TextCase cases[] = {
        {"Email", "email"},
        {"e mail", "email"},
        {"First  name", "firstName"},
        {"First\u00A0name", "firstName"},
        {"First\tname", "firstName"},
        {"FIRST NAME", "firstName"},
        {"Emails", "none"},
        {"Disagree", "none"},
        {"Statement", "none"},
        {"Country/Region", "none"},
        {"Zip+4", "none"},
        {"Firstname", "none"},
        {"E-mail address", "email"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labelResult(c.input), c.expected) << c.input;
    }
}

// Labels as dialogs and pages print them: marks around a word and the dash inside "E-mail" are
// not part of the keyword, while marks inside a word still are.
TEST(TextClassifierLabel, PunctuationAroundWordsDoesNotHideKeywords) {
    const TextCase cases[] = {
        {"Email:", "email"},
        {"E-mail", "email"},
        {"E-Mail:", "email"},
        {"E\u2010mail", "email"}, // Unicode hyphen
        {"e--mail", "email"},
        {"First name*", "firstName"},
        {"First name *", "firstName"},
        {"Last name:", "lastName"},
        {"Phone number?", "phone"},
        {"Apartment, suite, etc.", "addressLine2"},
        {"(Postal code)", "postalCode"},
        {"\u00ABCity\u00BB", "city"},
        {"Country\u2026", "country"},
        {"[Company]", "company"},
        {"Order no.", "orderNumber"},
        {"Address-line-2", "addressLine2"},
        {"Street address \u2014 line 1", "addressLine1"},
        {"\u2709 Email", "email"},
        {"User name:", "name"},
        {"* :", "none"},
        {"Country/Region", "none"},
        {"Zip+4", "none"},
        {"Username:", "none"},
        {"Disagree?", "none"},
        {"Notes:", "none"},
        // The rule order still decides within one label.
        {"Email address:", "email"},
        {"Place order!", "consent"},
        {"Company name:", "company"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labelResult(c.input), c.expected) << c.input;
    }
}

TEST(TextClassifierLabel, TrailingNameFallsBackToFullName) {
    const TextCase cases[] = {
        {"Name", "name"},  {"NAME", "name"},     {"User name", "name"},   {"Account name", "name"},
        {"Name:", "name"}, {"Username", "none"}, {"Name of pet", "none"}, {"Names", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labelResult(c.input), c.expected) << c.input;
    }
}

// No opinion is not `unknown`: the label rules never answer `unknown` themselves.
TEST(TextClassifierLabel, MissingBlankOrUnrelatedLabelsGiveNoOpinion) {
    EXPECT_EQ(labelResult(std::nullopt), "none");
    for (const char* label : {"", "   ", "\u00A0 \u00A0", "\n\t", "Comments", "Info", "Order",
                              "Notes for the courier", "Unknown", "n/a"}) {
        EXPECT_EQ(labelResult(label), "none") << label;
    }
}

TEST(TextClassifierClassify, HintDecidesOnlyForNonEmptyValues) {
    EXPECT_EQ(valueResult("", "Email"), "unknown");
    EXPECT_EQ(valueResult(" \u00A0\n", "Phone"), "unknown");
    EXPECT_EQ(valueResult("abc", "Email"), "email");
    // The hint wins over what the value looks like.
    EXPECT_EQ(valueResult("jane@example.com", "Phone"), "phone");
    EXPECT_EQ(valueResult("123-456", "Order number"), "orderNumber");
    // A hint without an opinion leaves the value to the detectors.
    EXPECT_EQ(valueResult("jane@example.com", "Notes"), "email");
    EXPECT_EQ(valueResult("Jane Doe", "Username"), "name");
    EXPECT_EQ(valueResult("Jane Doe", ""), "name");
}

TEST(TextClassifierClassify, DetectorsInOrder) {
    const std::string longLabel(64, 'b');
    const std::string longestLabel(63, 'b');
    const TextCase cases[] = {
        // e-mail
        {"jane@example.com", "email"},
        {"  jane@example.com\n", "email"},
        {"first.last+tag@mail.example.co.uk", "email"},
        {"JANE@EXAMPLE.COM", "email"},
        {"a!#$%&'*+/=?^_`{|}~-b@example.com", "email"},
        {"a@" + longestLabel + ".com", "email"},
        {"a@" + longLabel + ".com", "unknown"},
        {"user@localhost", "unknown"},
        {"user@-example.com", "unknown"},
        {"user@example-.com", "unknown"},
        {"two@@example.com", "unknown"},
        {"jane@example.com today", "unknown"},
        // phone
        {"+1 (555) 123-4567", "phone"},
        {"555-1234", "phone"},
        {"555.123.4567", "phone"},
        {"555/123 4567", "phone"},
        {"123456789012345", "phone"},
        {"1234567", "phone"},
        {"12345678", "phone"},
        {"123456", "unknown"},
        {"1234567890123456", "unknown"},
        {"555-1234 ext", "serialNumber"},
        {"\u0665\u0665\u0665\u0661\u0662\u0663\u0664\u0665\u0666\u0667", "unknown"},
        // web address
        {"https://www.example.com/path/page?q=1#top", "website"},
        {"HTTP://Example.com", "website"},
        {"http://user:secret@shop.example.com:8080/cart", "website"},
        {"ftp://www.example.com/path", "unknown"},
        {"example.com", "unknown"},
        {"www.example.com/path", "unknown"},
        {"https://localhost/path", "unknown"},
        {"https://exa mple.com", "unknown"},
        {"https://example.com/a%2", "unknown"},
        {"mailto:jane@example.com", "unknown"},
        // order number
        {"Order #A12-345", "orderNumber"},
        {"ORD-2024-0001", "orderNumber"},
        {"AB-12345", "orderNumber"},
        {"#ab 1234", "orderNumber"},
        {"confirmation: XK-99", "orderNumber"},
        {"ABCDEF-1234", "serialNumber"},
        // serial number
        {"X7Q2M9KD41LP", "serialNumber"},
        {"SN_4512-AB77", "serialNumber"},
        {"Ab12 Cd34", "serialNumber"},
        {std::string(16 * 2, 'A').replace(0, 1, "1"), "serialNumber"},
        {std::string(33, 'A').replace(0, 1, "1"), "unknown"},
        {"A1B2C3D", "unknown"},
        {"ABCDEFGH", "unknown"},
        // address
        {"17B Maple Street, Leeds", "address"},
        {"17B Maple Street", "serialNumber"},
        {"221B Baker St.", "address"},
        {"Flat 3, 12 Elm Road", "address"},
        {"12 Stone Rd, Leeds", "address"},
        {"Maple Street, Leeds", "unknown"},
        {"12 Streets, Leeds", "unknown"},
        // company
        {"Acme Inc.", "company"},
        {"Redwood Corporation", "company"},
        {"Smith & Co.", "company"},
        {"Acme Inc of Boston", "company"},
        {"Zinc", "company"},
        // name
        {"Maple Street", "name"},
        {"Jane Doe", "name"},
        {"Anne-Marie Dupont", "name"},
        {"J. R. Miller", "name"},
        {"Mary Ann Van Horn", "name"},
        {"Jane O'Neil", "name"},
        {"JANE DOE", "name"},
        {"Zo\u00EB \u00C5ngstr\u00F6m", "name"},
        {"Jose\u0301 Pe\u0301rez", "name"},
        {"jane doe", "unknown"},
        {"Jane doe", "unknown"},
        {"Alex", "unknown"},
        {"A B", "unknown"},
        {"Jane Mary Ann Van Horn", "unknown"},
        {"Jane D3", "unknown"},
        {"Jane Doe,", "unknown"},
        {"Hello there!", "unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valueResult(c.input), c.expected) << c.input;
    }
}

TEST(TextClassifierSensitive, ContactValuesMakeTextSensitive) {
    const std::vector<FieldType> contactTypes{
        FieldType::email,   FieldType::secondaryEmail, FieldType::workEmail,
        FieldType::phone,   FieldType::secondaryPhone, FieldType::workPhone,
        FieldType::address, FieldType::addressLine1,
    };
    for (FieldType type : allCases<FieldType>()) {
        SemanticValue value;
        value.type = type;
        const bool expected =
            std::find(contactTypes.begin(), contactTypes.end(), type) != contactTypes.end();
        EXPECT_EQ(TextClassifier::isSensitive("hello", {value}), expected) << rawValue(type);
    }
    SemanticValue name;
    name.type = FieldType::name;
    SemanticValue phone;
    phone.type = FieldType::phone;
    EXPECT_TRUE(TextClassifier::isSensitive("hello", {name, phone}));
    EXPECT_FALSE(TextClassifier::isSensitive("hello", {name, name}));
    EXPECT_FALSE(TextClassifier::isSensitive("hello", {}));
}

TEST(TextClassifierSensitive, SecretKeywordsAsWholeWords) {
    struct Case {
        std::string text;
        bool expected;
    };
    const Case cases[] = {
        {"my password", true},
        {"Password", true},
        {"new PASSCODE here", true},
        {"your one-time code is 1234", true},
        {"otp 991", true},
        {"security code", true},
        {"credit card ending 4242", true},
        {"routing number", true},
        {"account number", true},
        {"social security", true},
        {"ssn", true},
        {"password:", false},
        {"passwords", false},
        {"my\npassword", false},
        {"password\tfield", false},
        {"one time code", false},
        {"hello", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextClassifier::isSensitive(c.text, {}), c.expected) << c.text;
    }
}

TEST(TextClassifierConcurrency, ParallelCallsAgreeWithSequentialOnes) {
    const std::vector<std::string> values{
        "jane@example.com", "+1 (555) 123-4567",      "https://example.com/x",
        "Order #A12-345",   "X7Q2M9KD41LP",           "17B Maple Street, Leeds",
        "Acme Inc.",        "Jose\u0301 Pe\u0301rez",
    };
    std::vector<FieldType> expected;
    for (const auto& value : values) {
        expected.push_back(TextClassifier::classify(value));
    }
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                for (std::size_t i = 0; i < values.size(); ++i) {
                    if (TextClassifier::classify(values[i]) != expected[i]) {
                        ++mismatches[t];
                    }
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

} // namespace
} // namespace penwright
