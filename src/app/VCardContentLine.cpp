/*
 * Splits one unfolded vCard line into group, upper-cased name, parameters and raw value, and
 * answers lookups on the parameters. parse finds the name up to the first ';' or ':', then hands
 * each ';'-introduced parameter to readParameter, which leaves the index on the delimiter that
 * ends it, so parse's loop runs until that delimiter is ':'. Lookups compare names and values with
 * equalsIgnoringCase, which upper-cases each byte with std::toupper.
 */
#include "app/VCardContentLine.hpp"

#include <cctype>

namespace penwright {
namespace {

// The cast to unsigned char keeps bytes above 0x7F from reaching std::isalnum as negative values.
bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

std::string upperCased(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

bool isValidName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        if (!isNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

// Reads one parameter starting after its ';'. Leaves `i` on the ';' or ':' that ends it.
bool readParameter(std::string_view line, std::size_t& i, VCardContentLine::Parameter& parameter) {
    const std::size_t nameStart = i;
    // A parameter name runs to '=', or to ';' or ':' when it is a bare value.
    while (i < line.size() && line[i] != '=' && line[i] != ';' && line[i] != ':') {
        ++i;
    }
    const std::string_view name = line.substr(nameStart, i - nameStart);
    // Running off the end means no ':' follows, so the whole line is rejected.
    if (i == line.size()) {
        return false;
    }
    // Each bare value becomes its own nameless parameter: "TEL;WORK;VOICE:" gives {"WORK"} and
    // {"VOICE"}, with `i` left on the following ';' or ':'.
    if (line[i] != '=') {
        // vCard 2.1 lists bare type values: "TEL;WORK;VOICE:".
        parameter.values.emplace_back(name);
        return true;
    }
    parameter.name = upperCased(name);
    ++i;
    while (true) {
        std::string value;
        // Inside quotes ',', ';' and ':' are ordinary characters: LABEL="a;b" gives the single
        // value a;b.
        if (i < line.size() && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            value = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const std::size_t start = i;
            while (i < line.size() && line[i] != ',' && line[i] != ';' && line[i] != ':') {
                ++i;
            }
            value = std::string(line.substr(start, i - start));
        }
        parameter.values.push_back(std::move(value));
        // A value that reaches the end of the line means there was no ':' before the property
        // value.
        if (i == line.size()) {
            return false;
        }
        // A ',' starts another value of the same parameter: "TYPE=home,work" gives {"home",
        // "work"}.
        if (line[i] != ',') {
            return true;
        }
        ++i;
    }
}

} // namespace

// Strings of different length never match; otherwise each byte pair is compared after
// std::toupper.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::optional<VCardContentLine> VCardContentLine::parse(std::string_view line) {
    std::size_t i = 0;
    // A line with neither ';' nor ':' cannot be a content line.
    while (i < line.size() && line[i] != ';' && line[i] != ':') {
        ++i;
    }
    if (i == line.size()) {
        return std::nullopt;
    }
    VCardContentLine content;
    std::string_view qualifiedName = line.substr(0, i);
    // Some writers pad the name; nothing else may surround it.
    while (!qualifiedName.empty() &&
           (qualifiedName.front() == ' ' || qualifiedName.front() == '\t')) {
        qualifiedName.remove_prefix(1);
    }
    while (!qualifiedName.empty() &&
           (qualifiedName.back() == ' ' || qualifiedName.back() == '\t')) {
        qualifiedName.remove_suffix(1);
    }
    // rfind makes everything before the last dot the group: "a.b.EMAIL" gives group "a.b" and name
    // "EMAIL"; ".EMAIL" is rejected for its empty group.
    const std::size_t dot = qualifiedName.rfind('.');
    if (dot != std::string_view::npos) {
        const std::string_view group = qualifiedName.substr(0, dot);
        for (const char c : group) {
            if (!isNameCharacter(c) && c != '.') {
                return std::nullopt;
            }
        }
        if (group.empty()) {
            return std::nullopt;
        }
        content.group = std::string(group);
        qualifiedName.remove_prefix(dot + 1);
    }
    // Padding between group and name is not trimmed, so "item1. EMAIL" fails here.
    if (!isValidName(qualifiedName)) {
        return std::nullopt;
    }
    content.name = upperCased(qualifiedName);

    while (line[i] == ';') {
        ++i;
        Parameter parameter;
        if (!readParameter(line, i, parameter)) {
            return std::nullopt;
        }
        content.parameters.push_back(std::move(parameter));
    }
    content.value = std::string(line.substr(i + 1));
    return content;
}

// A nameless bare parameter is checked against every requested name, so "TEL;WORK:" answers
// hasParameter("TYPE", "work") with true.
bool VCardContentLine::hasParameter(std::string_view parameterName,
                                    std::string_view parameterValue) const {
    for (const Parameter& parameter : parameters) {
        if (!parameter.name.empty() && !equalsIgnoringCase(parameter.name, parameterName)) {
            continue;
        }
        for (const std::string& candidate : parameter.values) {
            if (equalsIgnoringCase(candidate, parameterValue)) {
                return true;
            }
        }
    }
    return false;
}

// Nameless bare values are never returned here; only the first named match that has a value
// counts.
std::optional<std::string> VCardContentLine::parameter(std::string_view parameterName) const {
    for (const Parameter& candidate : parameters) {
        if (!candidate.name.empty() && equalsIgnoringCase(candidate.name, parameterName) &&
            !candidate.values.empty()) {
            return candidate.values.front();
        }
    }
    return std::nullopt;
}

// Matches both "ENCODING=QUOTED-PRINTABLE" and a bare 2.1 "QUOTED-PRINTABLE".
bool VCardContentLine::isQuotedPrintable() const {
    return hasParameter("ENCODING", "QUOTED-PRINTABLE");
}

} // namespace penwright
