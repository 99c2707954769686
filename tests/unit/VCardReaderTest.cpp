/*
 * Tests VCardReader::parse, which turns vCard text into ContactRecord values in file order. A
 * parameterized table pairs input text with the records expected from it. It covers versions 2.1
 * to 4.0, line folding, escapes, parameters, quoted-printable and charsets, trimming, and the ways
 * a bad or unfinished card is dropped without harming the cards around it. Two more tests check
 * the identifier derived for a card without a UID, and check that every truncated prefix of a file
 * reads as only its finished cards.
 */
#include "app/VCardReader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace penwright {
namespace {

using Address = ContactRecord::PostalAddress;

// One parse case: a label for test output, the text to read, and every record it should yield, in
// order.
struct ParseCase {
    const char* what;
    std::string text;
    std::vector<ContactRecord> expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.what;
}

// A record with only the identifier and formatted name set; every other field keeps its default,
// so an expected record lists exactly what parse must fill in.
ContactRecord contact(std::string identifier, std::string formatted) {
    ContactRecord record;
    record.identifier = std::move(identifier);
    record.formattedName = std::move(formatted);
    return record;
}

ContactRecord withName(ContactRecord record, std::string family, std::string given,
                       std::string middle = "") {
    record.familyName = std::move(family);
    record.givenName = std::move(given);
    record.middleName = std::move(middle);
    return record;
}

// Expected record for adaCard. Only the first ORG component is kept, and the fourth N component is
// not stored. Emails keep file order whatever their TYPE. The ADR components after PO box and
// extended address map to street, city, region, postal code and country.
ContactRecord adaThreeZero() {
    ContactRecord ada = withName(contact("ada-1", "Ada Lovelace"), "Lovelace", "Ada", "King");
    ada.organizationName = "Analytical Engines";
    ada.jobTitle = "Programmer";
    ada.emailAddresses = {"ada@example.org", "countess@example.org"};
    ada.phoneNumbers = {"+44 20 7946 0000"};
    ada.postalAddresses = {Address{"12 St James's Square", "London", "", "SW1Y 4JH", "UK"}};
    return ada;
}

const char* const adaCard = "BEGIN:VCARD\r\n"
                            "VERSION:3.0\r\n"
                            "UID:ada-1\r\n"
                            "N:Lovelace;Ada;King;Lady;\r\n"
                            "FN:Ada Lovelace\r\n"
                            "ORG:Analytical Engines;Research\r\n"
                            "TITLE:Programmer\r\n"
                            "EMAIL;TYPE=INTERNET,HOME:ada@example.org\r\n"
                            "EMAIL;TYPE=INTERNET,WORK:countess@example.org\r\n"
                            "TEL;TYPE=CELL:+44 20 7946 0000\r\n"
                            "ADR;TYPE=HOME:;;12 St James's Square;London;;SW1Y 4JH;UK\r\n"
                            "END:VCARD\r\n";

// A version 4.0 card with bare LF line ends and FN before N; the urn:uuid UID is kept whole.
const char* const babbageCard = "BEGIN:VCARD\n"
                                "VERSION:4.0\n"
                                "UID:urn:uuid:0b4c0b2e-0000-4000-8000-000000000001\n"
                                "FN:Charles Babbage\n"
                                "N:Babbage;Charles;;;\n"
                                "END:VCARD\n";

ContactRecord babbage() {
    return withName(contact("urn:uuid:0b4c0b2e-0000-4000-8000-000000000001", "Charles Babbage"),
                    "Babbage", "Charles");
}

class VCardParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(VCardParseTest, ReadsTheCards) {
    EXPECT_EQ(VCardReader::parse(GetParam().text), GetParam().expected);
}

// The cases after the lambdas: each invalid byte becomes one replacement sequence, and a byte
// order mark and text outside cards are skipped. A line without a colon, an unterminated quote, a
// name containing a space, or an END for another type drops only that card. An unfinished card is
// dropped when the next BEGIN or the end of the text is reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, VCardParseTest,
    testing::Values(
        ParseCase{"version 3.0 with CRLF", adaCard, {adaThreeZero()}},
        ParseCase{"version 4.0 with LF", babbageCard, {babbage()}},
        ParseCase{"several cards in file order",
                  std::string(babbageCard) + adaCard,
                  {babbage(), adaThreeZero()}},
        ParseCase{"folded lines: CRLF or LF, then a space or a tab",
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:f1\r\nFN:Augusta Ada\r\n  King\r\n"
                  "ORG:Analytical\n\t Engines\nEMAIL:ada@exam\r\n ple.org\r\nEND:VCARD\r\n",
                  {[] {
                      // Each fold drops the line break and one leading space or tab but keeps any
                      // further whitespace: "Ada" then "  King" gives "Ada King", and "\t Engines"
                      // gives " Engines".
                      ContactRecord c = contact("f1", "Augusta Ada King");
                      c.organizationName = "Analytical Engines";
                      c.emailAddresses = {"ada@example.org"};
                      return c;
                  }()}},
        ParseCase{"a fold inside an escape",
                  "BEGIN:VCARD\nVERSION:3.0\nUID:f2\nFN:A\nADR:;;1 Main St\\\n n"
                  "Flat 2;Leeds;;;\nEND:VCARD\n",
                  {[] {
                      // The backslash ends one line and its n starts the next, so once the line is
                      // unfolded the \n escape becomes a real newline in the street.
                      ContactRecord c = contact("f2", "A");
                      c.postalAddresses = {Address{"1 Main St\nFlat 2", "Leeds", "", "", ""}};
                      return c;
                  }()}},
        ParseCase{"escaped characters",
                  "BEGIN:VCARD\nVERSION:3.0\nUID:e1\nFN:Smith\\, Jones \\; Partners\n"
                  "N:O\\;Brien;Mary\\, Ann;;;\nORG:Back\\\\slash\\; Co;Unit\n"
                  "TITLE:Head\\nof Things\nNOTE:C:\\temp\nEND:VCARD\n",
                  {[] {
                      ContactRecord c = withName(contact("e1", "Smith, Jones ; Partners"),
                                                 "O;Brien", "Mary, Ann");
                      c.organizationName = "Back\\slash; Co";
                      c.jobTitle = "Head\nof Things";
                      return c;
                  }()}},
        ParseCase{"a listed given name is joined with spaces",
                  "BEGIN:VCARD\nVERSION:3.0\nUID:l1\nN:Doe;Mary,Ann;Jo,Beth;;\nEND:VCARD\n",
                  {withName(contact("l1", ""), "Doe", "Mary Ann", "Jo Beth")}},
        ParseCase{"property groups and lower-case names",
                  "begin:vcard\nversion:3.0\nuid:g1\nfn:Grace Hopper\n"
                  "item1.EMAIL;type=INTERNET;type=pref:grace@example.org\n"
                  "item1.X-ABLabel:_$!<Other>!$_\nitem2.TEL:+1 555 0100\nend:vcard\n",
                  {[] {
                      // Group prefixes such as item1. are ignored, property names match in any
                      // case, and unknown properties such as X-ABLabel are skipped.
                      ContactRecord c = contact("g1", "Grace Hopper");
                      c.emailAddresses = {"grace@example.org"};
                      c.phoneNumbers = {"+1 555 0100"};
                      return c;
                  }()}},
        ParseCase{"quoted parameter values may hold separators; URI values lose their scheme",
                  "BEGIN:VCARD\nVERSION:4.0\nUID:q1\nFN:Q\n"
                  "ADR;LABEL=\"1 Main St\\nLeeds; UK: home\";TYPE=home:;;1 Main St;Leeds;;LS1;UK\n"
                  "TEL;VALUE=uri;TYPE=\"voice,cell\":tel:+44-113-496-0000\n"
                  "EMAIL:mailto:q@example.org\nEND:VCARD\n",
                  {[] {
                      // Quoted parameter values may contain ';' and ':' without ending the
                      // parameters. The tel: and mailto: schemes are removed from values, mailto:
                      // even without VALUE=uri.
                      ContactRecord c = contact("q1", "Q");
                      c.postalAddresses = {Address{"1 Main St", "Leeds", "", "LS1", "UK"}};
                      c.phoneNumbers = {"+44-113-496-0000"};
                      c.emailAddresses = {"q@example.org"};
                      return c;
                  }()}},
        ParseCase{"extended address follows the street on its own line",
                  "BEGIN:VCARD\nVERSION:3.0\nUID:x1\nFN:X\n"
                  "ADR:PO Box 7;Flat 2;1 Main St;Leeds;West Yorkshire;LS1 1AA;UK\n"
                  "ADR:;Suite 9;;York;;;\nEND:VCARD\n",
                  {[] {
                      // A non-empty extended address goes after the street on a new line, and the
                      // PO box is dropped. When there is no street, the extended address stands
                      // alone.
                      ContactRecord c = contact("x1", "X");
                      c.postalAddresses = {
                          Address{"1 Main St\nFlat 2", "Leeds", "West Yorkshire", "LS1 1AA", "UK"},
                          Address{"Suite 9", "York", "", "", ""}};
                      return c;
                  }()}},
        ParseCase{"short ADR and N leave the missing parts empty",
                  "BEGIN:VCARD\nVERSION:3.0\nUID:s1\nN:Solo\nADR:;;1 Main St\nEND:VCARD\n",
                  {[] {
                      // Missing components become empty strings instead of spoiling the card.
                      ContactRecord c = withName(contact("s1", ""), "Solo", "");
                      c.postalAddresses = {Address{"1 Main St", "", "", "", ""}};
                      return c;
                  }()}},
        ParseCase{"version 2.1 quoted-printable with a soft line break",
                  "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:qp1\r\n"
                  "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Andr=C3=A9 =\r\nM=C3=BCller\r\n"
                  "N;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:M=FCller;Andr=E9;;;\r\n"
                  "TEL;WORK;VOICE:+49 30 1234\r\nEND:VCARD\r\n",
                  {[] {
                      // A trailing '=' joins the next line, and each =XX escape becomes one byte.
                      // The N value declared ISO-8859-1 is converted to UTF-8, so it matches the
                      // UTF-8 FN. Bare 2.1 parameters such as WORK;VOICE are accepted.
                      ContactRecord c = withName(contact("qp1", "Andr\xC3\xA9 M\xC3\xBCller"),
                                                 "M\xC3\xBCller", "Andr\xC3\xA9");
                      c.phoneNumbers = {"+49 30 1234"};
                      return c;
                  }()}},
        ParseCase{"values are trimmed and empty entries dropped",
                  "BEGIN:VCARD\nVERSION:3.0\nUID: t1 \nFN:  Tess  \nEMAIL:\nEMAIL: t@example.org\n"
                  "TEL: \nEND:VCARD\n",
                  {[] {
                      // Values are trimmed, the UID included, and an EMAIL or TEL that is empty
                      // after trimming is not added.
                      ContactRecord c = contact("t1", "Tess");
                      c.emailAddresses = {"t@example.org"};
                      return c;
                  }()}},
        ParseCase{"malformed UTF-8 becomes the replacement character",
                  "BEGIN:VCARD\nVERSION:3.0\nUID:u1\nFN:Bad\xFF\xFEName\nEND:VCARD\n",
                  {contact("u1", "Bad\xEF\xBF\xBD\xEF\xBF\xBDName")}},
        ParseCase{"byte order mark and text between cards",
                  std::string("\xEF\xBB\xBFHere are my contacts\n\n") + babbageCard +
                      "garbage between\n" + adaCard + "\n",
                  {babbage(), adaThreeZero()}},
        ParseCase{"a line without a colon spoils only its card",
                  std::string(babbageCard) +
                      "BEGIN:VCARD\nVERSION:3.0\nUID:bad\nFN Broken\nEND:VCARD\n" + adaCard,
                  {babbage(), adaThreeZero()}},
        ParseCase{"a card without END is dropped when the next one begins",
                  std::string("BEGIN:VCARD\nVERSION:3.0\nUID:open\nFN:Open\n") + adaCard,
                  {adaThreeZero()}},
        ParseCase{"a card cut off at the end is dropped",
                  std::string(babbageCard) + "BEGIN:VCARD\nVERSION:3.0\nUID:cut\nFN:Cut",
                  {babbage()}},
        ParseCase{"an unterminated quoted parameter spoils its card",
                  std::string("BEGIN:VCARD\nVERSION:3.0\nUID:qq\nFN;X-P=\"open:Q\nEND:VCARD\n") +
                      babbageCard,
                  {babbage()}},
        ParseCase{"an invalid property name spoils its card",
                  std::string("BEGIN:VCARD\nVERSION:3.0\nUID:nn\nF N:Q\nEND:VCARD\n") + babbageCard,
                  {babbage()}},
        ParseCase{"END of something else inside a card spoils it",
                  std::string("BEGIN:VCARD\nVERSION:3.0\nUID:ev\nFN:Q\nEND:VCALENDAR\n") +
                      babbageCard,
                  {babbage()}},
        ParseCase{"no cards at all", "just some text\nwith: a colon\n", {}},
        ParseCase{"empty text", "", {}}));

// Without a UID, the identifier is vcard- followed by 16 lower-case hex digits taken from the
// card's content. The same card gets the same value at another position in another file, and a
// different card gets a different one.
TEST(VCardReader, CardWithoutUidGetsAStableDerivedIdentifier) {
    const std::string noUid = "BEGIN:VCARD\nVERSION:3.0\nFN:Nameless Uid\nEMAIL:n@example.org\n"
                              "END:VCARD\n";
    const std::string other = "BEGIN:VCARD\nVERSION:3.0\nFN:Someone Else\nEND:VCARD\n";

    const auto first = VCardReader::parse(noUid + other);
    const auto again = VCardReader::parse(std::string(babbageCard) + noUid);

    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_THAT(first[0].identifier, testing::MatchesRegex("vcard-[0-9a-f]{16}"));
    EXPECT_EQ(first[0].identifier, again[1].identifier) << "same card, same identifier";
    EXPECT_NE(first[0].identifier, first[1].identifier);
}

// Every prefix of a good file is a file cut short: it must read as exactly the cards that
// were complete before the cut, never crash or invent a card.
TEST(VCardReader, EveryTruncationYieldsOnlyTheCompleteCards) {
    // Three cards, the last a 2.1 quoted-printable one whose value runs across soft line breaks,
    // so some cuts land inside a soft break.
    const std::string text = std::string(adaCard) + babbageCard +
                             "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:qp\r\n"
                             "FN;ENCODING=QUOTED-PRINTABLE:A=\r\nB=\r\n\r\nEND:VCARD\r\n";
    const auto all = VCardReader::parse(text);
    ASSERT_EQ(all.size(), 3u);

    // Each prefix, from empty to the full text, counts its END:VCARD markers. A card counts as
    // complete once its marker is fully present, even before the line break that follows it.
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const std::string_view prefix = std::string_view(text).substr(0, length);
        std::size_t complete = 0;
        for (std::size_t at = prefix.find("END:VCARD"); at != std::string_view::npos;
             at = prefix.find("END:VCARD", at + 1)) {
            ++complete;
        }
        const auto read = VCardReader::parse(prefix);
        // The cast gives the signed offset that iterator arithmetic expects.
        ASSERT_EQ(read, std::vector<ContactRecord>(all.begin(),
                                                   all.begin() + static_cast<long>(complete)))
            << "cut after " << length << " bytes";
    }
}

} // namespace
} // namespace penwright
