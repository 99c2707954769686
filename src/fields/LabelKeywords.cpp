/*
 * Holds the keyword table that names field types from label words. It is built once, on the first
 * call, as a function-local static, and is then shared by reference.
 */
#include "fields/LabelKeywords.hpp"

namespace penwright {

// More specific rows come before the general ones they overlap. Work and secondary e-mail precede
// email, work and secondary phone precede phone, and the specific address kinds precede the plain
// address row, so a "Work phone" label becomes workPhone even though phone's keyword also matches.
// Row order is the precedence, so moving a row changes which type a label receives.
const std::vector<LabelRule>& labelRules() {
    // Consent comes first so that no label that agrees, authorises or buys is ever filled.
    static const std::vector<LabelRule> rules{
        {FieldType::consent,
         {"agree", "accept terms", "authorize", "authorization", "consent", "certify", "subscribe",
          "purchase", "place order", "remember me"}},
        {FieldType::serialNumber,
         {"serial number", "serial no", "serial", "service tag", "imei", "device id"}},
        {FieldType::orderNumber,
         {"order number", "order no", "order id", "confirmation number", "confirmation code",
          "purchase number"}},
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
        {FieldType::website, {"website", "web site", "homepage", "portfolio url", "company url"}},
        {FieldType::date, {"date", "birth date", "date of birth", "dob"}},
    };
    // Returns a reference to the one static table; its string_view keywords point at string
    // literals, which live for the whole program.
    return rules;
}

} // namespace penwright
