#pragma once

#include <map>
#include <string>

namespace penwright::desktop_test {

// The names of the fields whose values differ between two dumps of a form, space-separated;
// "" when they agree. Never the values: they may be profile data, which no output shows.
inline std::string differingFields(const std::map<std::string, std::string>& actual,
                                   const std::map<std::string, std::string>& expected) {
    std::string names;
    for (const auto& [name, value] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end() || found->second != value) {
            names += (names.empty() ? "" : " ") + name;
        }
    }
    for (const auto& [name, value] : actual) {
        if (!expected.contains(name)) {
            names += (names.empty() ? "" : " ") + name;
        }
    }
    return names;
}

} // namespace penwright::desktop_test
