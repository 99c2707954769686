/*
 * Splits command arguments into positionals and named option values, and holds the usage and UTF-8
 * checks the commands run after parsing. parseArguments fills a ParsedArguments whose map keeps
 * each option's values in the order given; option() returns the first value and values() the whole
 * list.
 */
#include "cli/ArgumentParser.hpp"

#include "model/UnicodeText.hpp"

#include <algorithm>
#include <ostream>

namespace penwright::cli {

std::optional<std::string_view> ParsedArguments::option(std::string_view name) const {
    const auto found = options.find(name);
    if (found == options.end()) {
        return std::nullopt;
    }
    // front() has a value to return because parseArguments never returns a map entry without at
    // least one value.
    return std::string_view(found->second.front());
}

std::vector<std::string> ParsedArguments::values(std::string_view name) const {
    const auto found = options.find(name);
    return found == options.end() ? std::vector<std::string>{} : found->second;
}

std::optional<ParsedArguments> parseArguments(const Arguments& args,
                                              std::initializer_list<std::string_view> names,
                                              std::initializer_list<std::string_view> repeatable) {
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Plain words and single-dash arguments are positionals, and after "--" even "--x" is one.
        if (optionsEnded || !arg.starts_with("--")) {
            parsed.positionals.push_back(args[i]);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = arg.find('=');
        // For "--hint=abc", equals is 6 and the name is "hint" with value "abc"; for "--hint abc"
        // the next argument is taken as the value, even if it starts with "--".
        const std::string_view name =
            arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            return std::nullopt;
        }
        std::string value;
        if (equals != std::string_view::npos) {
            value = std::string(arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return std::nullopt;
        }
        // operator[] creates the entry before the repeat check, but a repeated option makes the
        // whole parse fail, so the partly filled result is discarded.
        auto& values = parsed.options[std::string(name)];
        if (!values.empty() &&
            std::find(repeatable.begin(), repeatable.end(), name) == repeatable.end()) {
            return std::nullopt;
        }
        values.push_back(std::move(value));
    }
    return parsed;
}

int usageError(Io& io, std::string_view usage) {
    io.err << "usage: penwright-cli " << usage << '\n';
    return exitUsage;
}

bool allValidUtf8(const ParsedArguments& parsed, Io& io) {
    auto valid = [](const std::string& text) { return unicode::isValidUtf8(text); };
    // Checks every positional and every value of every option; option names themselves were
    // already matched against the known list.
    bool ok = std::all_of(parsed.positionals.begin(), parsed.positionals.end(), valid);
    for (const auto& [name, values] : parsed.options) {
        ok = ok && std::all_of(values.begin(), values.end(), valid);
    }
    if (!ok) {
        io.err << "penwright-cli: text arguments must be valid UTF-8\n";
    }
    return ok;
}

} // namespace penwright::cli
