/*
 * Reads and writes line-based key=value text, kept in a map sorted by key.
 */
#include "update/KeyValueText.hpp"

namespace penwright {

std::map<std::string, std::string> parseKeyValueText(std::string_view text) {
    std::map<std::string, std::string> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // A trailing carriage return is dropped, so files with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) {
            continue;
        }
        // Only the first '=' splits the line, so "a=b=c" gives key "a" and value "b=c", and "=x"
        // gives an empty key.
        values[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
    return values;
}

std::string renderKeyValueText(const std::map<std::string, std::string>& values) {
    std::string text;
    for (const auto& [key, value] : values) {
        text += key + "=" + value + "\n";
    }
    return text;
}

} // namespace penwright
