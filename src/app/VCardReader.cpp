#include "app/VCardReader.hpp"

#include "app/VCardContentLine.hpp"
#include "app/VCardText.hpp"
#include "model/SpaceSeparated.hpp"
#include "model/UnicodeText.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace penwright::VCardReader {
namespace {

// Physical lines joined back into logical ones: a line break followed by a space or a tab
// continues the line (the break and that one character are dropped).
std::vector<std::string> unfold(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        const std::string_view physical = text.substr(start, stop - start);
        if (!lines.empty() && !physical.empty() && (physical[0] == ' ' || physical[0] == '\t')) {
            lines.back().append(physical.substr(1));
        } else {
            lines.emplace_back(physical);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start =
            end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

bool isMarker(const VCardContentLine& line, std::string_view name) {
    return line.name == name;
}

bool opensCard(const VCardContentLine& line) {
    return isMarker(line, "BEGIN") && equalsIgnoringCase(unicode::trimmed(line.value), "VCARD");
}

bool closesCard(const VCardContentLine& line) {
    return isMarker(line, "END") && equalsIgnoringCase(unicode::trimmed(line.value), "VCARD");
}

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string derivedIdentifier(std::string_view content) {
    static constexpr char digits[] = "0123456789abcdef";
    std::uint64_t hash = fnv1a(content);
    std::string hex(16, '0');
    for (std::size_t i = hex.size(); i-- > 0;) {
        hex[i] = digits[hash & 0xF];
        hash >>= 4;
    }
    return "vcard-" + hex;
}

// The property's value as UTF-8 text, escapes still in place.
std::string decodedValue(const VCardContentLine& line) {
    if (!line.isQuotedPrintable()) {
        return line.value;
    }
    std::string bytes = vcard::decodeQuotedPrintable(line.value);
    const auto charset = line.parameter("CHARSET");
    if (charset &&
        (equalsIgnoringCase(*charset, "ISO-8859-1") || equalsIgnoringCase(*charset, "LATIN1"))) {
        return vcard::latin1ToUtf8(bytes);
    }
    return bytes;
}

std::string text(std::string_view raw) {
    return vcard::validUtf8(unicode::trimmed(vcard::unescape(raw)));
}

// A component that may list several values ("Mary,Ann"): the values joined by a space.
std::string listedText(std::string_view raw) {
    std::string joined;
    for (const std::string_view item : vcard::splitUnescaped(raw, ',')) {
        appendSpaceSeparated(joined, text(item));
    }
    return joined;
}

std::string component(const std::vector<std::string_view>& components, std::size_t index) {
    return index < components.size() ? text(components[index]) : std::string();
}

// Drops a URI scheme some writers put before the value ("tel:", "mailto:").
std::string withoutScheme(std::string value, std::string_view scheme) {
    if (value.size() >= scheme.size() &&
        equalsIgnoringCase(std::string_view(value).substr(0, scheme.size()), scheme)) {
        value.erase(0, scheme.size());
    }
    return value;
}

// ADR: post office box; extended address; street; locality; region; postal code; country.
// The street keeps its own lines; the extended address (flat, suite) follows on a line of its
// own, the way it is written on an envelope.
ContactRecord::PostalAddress postalAddress(std::string_view value) {
    const auto components = vcard::splitUnescaped(value, ';');
    ContactRecord::PostalAddress address;
    const std::string extended = component(components, 1);
    address.street = component(components, 2);
    if (!extended.empty()) {
        address.street += address.street.empty() ? extended : "\n" + extended;
    }
    address.city = component(components, 3);
    address.state = component(components, 4);
    address.postalCode = component(components, 5);
    address.country = component(components, 6);
    return address;
}

void apply(const VCardContentLine& line, ContactRecord& contact) {
    const std::string value = decodedValue(line);
    if (line.name == "UID") {
        if (contact.identifier.empty()) {
            contact.identifier = text(value);
        }
    } else if (line.name == "FN") {
        if (contact.formattedName.empty()) {
            contact.formattedName = text(value);
        }
    } else if (line.name == "N") {
        if (contact.familyName.empty() && contact.givenName.empty() && contact.middleName.empty()) {
            // Family; given; additional; prefix; suffix.
            const auto components = vcard::splitUnescaped(value, ';');
            contact.familyName = listedText(components[0]);
            contact.givenName = components.size() > 1 ? listedText(components[1]) : "";
            contact.middleName = components.size() > 2 ? listedText(components[2]) : "";
        }
    } else if (line.name == "ORG") {
        if (contact.organizationName.empty()) {
            contact.organizationName = text(vcard::splitUnescaped(value, ';').front());
        }
    } else if (line.name == "TITLE") {
        if (contact.jobTitle.empty()) {
            contact.jobTitle = text(value);
        }
    } else if (line.name == "EMAIL") {
        if (std::string address = withoutScheme(text(value), "mailto:"); !address.empty()) {
            contact.emailAddresses.push_back(std::move(address));
        }
    } else if (line.name == "TEL") {
        if (std::string number = withoutScheme(text(value), "tel:"); !number.empty()) {
            contact.phoneNumbers.push_back(std::move(number));
        }
    } else if (line.name == "ADR") {
        contact.postalAddresses.push_back(postalAddress(value));
    }
}

struct OpenCard {
    ContactRecord contact;
    std::string content; // the card's lines, for an identifier when it has no UID
    bool malformed = false;
};

} // namespace

std::vector<ContactRecord> parse(std::string_view input) {
    const std::vector<std::string> lines = unfold(input);
    std::vector<ContactRecord> contacts;
    std::optional<OpenCard> card;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (unicode::isBlank(lines[n])) {
            continue;
        }
        auto line = VCardContentLine::parse(lines[n]);
        if (!card) {
            if (line && opensCard(*line)) {
                card.emplace();
            }
            continue; // text between cards is not ours to judge
        }
        if (!line) {
            card->malformed = true;
            continue;
        }
        if (isMarker(*line, "BEGIN")) {
            // A card opened before the previous one ended: the previous one is broken.
            card.reset();
            if (opensCard(*line)) {
                card.emplace();
            }
            continue;
        }
        if (isMarker(*line, "END")) {
            if (closesCard(*line) && !card->malformed) {
                if (card->contact.identifier.empty()) {
                    card->contact.identifier = derivedIdentifier(card->content);
                }
                contacts.push_back(std::move(card->contact));
            }
            card.reset();
            continue;
        }
        card->content.append(lines[n]).push_back('\n');
        if (line->isQuotedPrintable()) {
            // Quoted-printable soft line breaks: a value ending in "=" goes on in the next line.
            while (line->value.ends_with('=') && n + 1 < lines.size()) {
                line->value.pop_back();
                line->value += lines[++n];
                card->content.append(lines[n]).push_back('\n');
            }
        }
        apply(*line, card->contact);
    }
    return contacts;
}

} // namespace penwright::VCardReader
