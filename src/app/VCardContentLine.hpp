#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace penwright {

// One unfolded vCard line: `[group.]NAME *(;PARAM[=value[,value]]) : value`.
struct VCardContentLine {
    struct Parameter {
        std::string name; // upper case; empty for a vCard 2.1 bare value ("TEL;WORK:…")
        std::vector<std::string> values; // quotes removed, otherwise as written
    };

    std::string group; // "item1" in "item1.EMAIL", else empty
    std::string name;  // upper case
    std::vector<Parameter> parameters;
    std::string value; // as written: escapes and structure are left to the property

    // Absent when `line` is not a content line: no colon, an empty or invalid name, or an
    // unterminated quoted parameter value.
    static std::optional<VCardContentLine> parse(std::string_view line);

    // True when parameter `parameterName` has `parameterValue` among its values (both compared
    // case-insensitively); a bare 2.1 parameter matches any name.
    bool hasParameter(std::string_view parameterName, std::string_view parameterValue) const;
    // The first value of parameter `name` (case-insensitive), if any.
    std::optional<std::string> parameter(std::string_view name) const;
    // Encoded with quoted-printable (vCard 2.1).
    bool isQuotedPrintable() const;
};

// Compares ASCII letters case-insensitively.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace penwright
