/*
 * Table-driven tests pin how ValueFormatter::format reshapes a filled value from its field type
 * and from the metadata text of the control it goes into. Phone types follow "digits only" and "no
 * country code" phrases, a website is cut to its host, postal codes are upper-cased, suffixes lose
 * their end periods, and every other type comes back as given. Each test builds an array of
 * FormatCase rows and passes each row to expectFormats. No state is shared between tests.
 */
#include "fill/ValueFormatter.hpp"

#include "model/FieldType.hpp"

#include <gtest/gtest.h>
#include <string>

namespace penwright {
namespace {

// One row of a table: the input, its field type, the control's metadata text, and the exact string
// format must return.
struct FormatCase {
    std::string value;
    FieldType type;
    std::string metadata;
    std::string expected;
};

// Many rows share one value, so the failure message adds the type's raw value and the metadata to
// show which row broke.
void expectFormats(const FormatCase& c) {
    EXPECT_EQ(ValueFormatter::format(c.value, c.type, c.metadata), c.expected)
        << rawValue(c.type) << " [" << c.value << "] metadata [" << c.metadata << "]";
}

// The three phone types share one rule set. For "+1 (555) 123-4567" the digits are 15551234567:
// eleven of them starting with 1, so "no country code" drops the 1. Eleven digits starting with 7,
// ten digits, or twelve digits are kept whole. "digits" alone matches neither phrase.
TEST(ValueFormatter, PhoneNumbersFollowTheControlsDigitRules) {
    const std::string northAmerican = "+1 (555) 123-4567";
    const FormatCase cases[] = {
        // Country code dropped only from eleven digits starting with 1, in any letter case.
        {northAmerican, FieldType::phone, "Phone (no country code)", "5551234567"},
        {northAmerican, FieldType::workPhone, "PHONE - NO COUNTRY CODE", "5551234567"},
        {northAmerican, FieldType::secondaryPhone, "No Country Code please", "5551234567"},
        {"(555) 123-4567", FieldType::phone, "no country code", "5551234567"},
        {"+7 912 345-67-89", FieldType::phone, "no country code", "79123456789"},
        {"+1 555 123 456", FieldType::phone, "no country code", "1555123456"},
        {"+1 (555) 123-45678", FieldType::phone, "no country code", "155512345678"},
        // Digits only keeps every digit, country code included; it wins over "no country code".
        {northAmerican, FieldType::phone, "Mobile, digits only", "15551234567"},
        {northAmerican, FieldType::workPhone, "Numbers Only", "15551234567"},
        {northAmerican, FieldType::phone, "digits only, no country code", "15551234567"},
        {"ext. 12", FieldType::phone, "DIGITS ONLY", "12"},
        {"n/a", FieldType::phone, "digits only", ""},
        // Neither phrase: the value as it was.
        {northAmerican, FieldType::phone, "Phone number", northAmerican},
        {northAmerican, FieldType::workPhone, "", northAmerican},
        {northAmerican, FieldType::phone, "digits", northAmerican},
    };
    // Rows are independent; a failing row does not stop the rest.
    for (const auto& c : cases) {
        expectFormats(c);
    }
}

// Digits are recognised by Unicode number category, not by ASCII range, and counted per character.
// In the Devanagari row an ASCII 1 plus ten Devanagari digits makes eleven characters, so the 1 is
// dropped, although the bytes number far more. A full-width one is not ASCII "1", so it stays. The
// last row shows the phrase is still found after the Greek capital is lower-cased.
TEST(ValueFormatter, EveryUnicodeNumberCountsAsADigit) {
    const FormatCase cases[] = {
        // Arabic-Indic (Nd), Roman numeral twelve (Nl) and one half (No) are kept.
        {"\u0665\u0665\u0665-\u0661\u0662\u0663", FieldType::phone, "digits only",
         "\u0665\u0665\u0665\u0661\u0662\u0663"},
        {"\u216B \u00BD x", FieldType::phone, "digits only", "\u216B\u00BD"},
        // Eleven full-width digits: the first is not the ASCII "1", so nothing is dropped.
        {"\uFF11 \uFF15\uFF15\uFF15 \uFF11\uFF12\uFF13 \uFF14\uFF15\uFF16\uFF17", FieldType::phone,
         "no country code", "\uFF11\uFF15\uFF15\uFF15\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17"},
        // Eleven Devanagari digits after an ASCII 1: counted by character, not byte.
        {"1 \u0966\u0967\u0968 \u0969\u096A\u096B \u096C\u096D\u096E\u096F", FieldType::phone,
         "no country code", "\u0966\u0967\u0968\u0969\u096A\u096B\u096C\u096D\u096E\u096F"},
        // Metadata in another script is lowered too.
        {"+1 555", FieldType::phone, "\u0394 DIGITS ONLY", "1555"},
    };
    for (const auto& c : cases) {
        expectFormats(c);
    }
}

// Only metadata that mentions "domain" and not "url" asks for the host. User info and port are
// stripped too, as in shop.example.org. A value with no scheme, a mailto address, a space inside
// the host, or an empty value comes back unchanged.
TEST(ValueFormatter, WebsiteBecomesItsHostOnlyWhenADomainIsAskedFor) {
    const std::string address = "https://www.example.com/about/team?ref=1#top";
    const FormatCase cases[] = {
        {address, FieldType::website, "Company domain", "www.example.com"},
        {address, FieldType::website, "DOMAIN NAME", "www.example.com"},
        {"http://user@shop.example.org:8080/x", FieldType::website, "domain", "shop.example.org"},
        // Both words, or no "domain": unchanged.
        {address, FieldType::website, "Domain or URL", address},
        {address, FieldType::website, "Website URL", address},
        {address, FieldType::website, "Website", address},
        // Not parsable, or parsed without a host: unchanged.
        {"example", FieldType::website, "domain", "example"},
        {"www.example.com/about", FieldType::website, "domain", "www.example.com/about"},
        {"mailto:team@example.com", FieldType::website, "domain", "mailto:team@example.com"},
        {"https://exa mple.com/", FieldType::website, "domain", "https://exa mple.com/"},
        {"", FieldType::website, "domain", ""},
    };
    for (const auto& c : cases) {
        expectFormats(c);
    }
}

// Postal codes are upper-cased whatever the metadata says, "digits only" included, and with full
// case mapping: ß becomes SS. A suffix loses periods only at its two ends, so " Jr. " keeps its
// periods behind the spaces, and "..." becomes empty.
TEST(ValueFormatter, PostalCodesAndSuffixes) {
    const FormatCase cases[] = {
        {"sw1a 1aa", FieldType::postalCode, "", "SW1A 1AA"},
        {"k1a 0b1", FieldType::postalCode, "digits only", "K1A 0B1"},
        {"\u00e9cole-75", FieldType::postalCode, "", "\u00c9COLE-75"},
        {"stra\u00dfe 1", FieldType::postalCode, "", "STRASSE 1"},
        {"12345", FieldType::postalCode, "", "12345"},
        // Periods go from both ends; one between letters stays.
        {".Jr.", FieldType::nameSuffix, "", "Jr"},
        {"..Ph.D..", FieldType::nameSuffix, "", "Ph.D"},
        {"Sr", FieldType::nameSuffix, "", "Sr"},
        {" Jr. ", FieldType::nameSuffix, "", " Jr. "},
        {"...", FieldType::nameSuffix, "", ""},
    };
    for (const auto& c : cases) {
        expectFormats(c);
    }
}

// Every other FieldType gets one value and metadata text that would trigger each rule above, and
// must come back unchanged. A type added to FieldType later falls into the default branch and is
// checked without editing this test.
TEST(ValueFormatter, OtherKindsAreNeverChanged) {
    const std::string value = ".https://example.com/ +1 (555) 123-4567 abc.";
    const std::string metadata = "digits only no country code domain";
    for (FieldType type : allCases<FieldType>()) {
        switch (type) {
        case FieldType::nameSuffix:
        case FieldType::phone:
        case FieldType::secondaryPhone:
        case FieldType::workPhone:
        case FieldType::postalCode:
        case FieldType::website:
            continue;
        default:
            expectFormats({value, type, metadata, value});
        }
    }
}

} // namespace
} // namespace penwright
