// The commands that show how Penwright reads text: classify-label, classify, derive, sensitive.
#include "cli/Commands.hpp"
#include "fields/FieldSemanticDeriver.hpp"
#include "fields/TextClassifier.hpp"
#include "model/FieldType.hpp"
#include "model/SemanticValue.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>
#include <unicode/utf8.h>

namespace penwright::cli {
namespace {

struct ParsedArguments {
    std::vector<std::string> positionals;
    std::map<std::string, std::vector<std::string>, std::less<>> options;

    std::optional<std::string_view> option(std::string_view name) const {
        const auto found = options.find(name);
        if (found == options.end()) {
            return std::nullopt;
        }
        return std::string_view(found->second.front());
    }
};

// Accepts "--name VALUE" and "--name=VALUE" for the given option names, anywhere among the
// positional arguments; "--" ends the options. Only options listed in `repeatable` may appear
// more than once.
std::optional<ParsedArguments> parseArguments(const Arguments& args,
                                              std::initializer_list<std::string_view> names,
                                              std::initializer_list<std::string_view> repeatable) {
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || !arg.starts_with("--")) {
            parsed.positionals.push_back(args[i]);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = arg.find('=');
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

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

// Every text argument must be UTF-8; the message names the argument, never its content.
bool allValidUtf8(const ParsedArguments& parsed, Io& io) {
    bool valid = std::all_of(parsed.positionals.begin(), parsed.positionals.end(),
                             [](const std::string& text) { return isValidUtf8(text); });
    for (const auto& [name, values] : parsed.options) {
        valid = valid && std::all_of(values.begin(), values.end(),
                                     [](const std::string& text) { return isValidUtf8(text); });
    }
    if (!valid) {
        io.err << "penwright-cli: text arguments must be valid UTF-8\n";
    }
    return valid;
}

} // namespace

int classifyLabelCommand(const Arguments& args, Io& io) {
    constexpr std::string_view usage = "classify-label TEXT";
    const auto parsed = parseArguments(args, {}, {});
    if (!parsed || parsed->positionals.size() != 1) {
        return usageError(io, usage);
    }
    if (!allValidUtf8(*parsed, io)) {
        return exitInvalidInput;
    }
    const auto type = TextClassifier::classifyLabel(parsed->positionals.front());
    io.out << (type ? rawValue(*type) : std::string_view("none")) << '\n';
    return exitOk;
}

int classifyCommand(const Arguments& args, Io& io) {
    constexpr std::string_view usage = "classify VALUE [--hint TEXT]";
    const auto parsed = parseArguments(args, {"hint"}, {});
    if (!parsed || parsed->positionals.size() != 1) {
        return usageError(io, usage);
    }
    if (!allValidUtf8(*parsed, io)) {
        return exitInvalidInput;
    }
    io.out << rawValue(
                  TextClassifier::classify(parsed->positionals.front(), parsed->option("hint")))
           << '\n';
    return exitOk;
}

int deriveCommand(const Arguments& args, Io& io) {
    constexpr std::string_view usage =
        "derive [--label T] [--description T] [--placeholder T] [--context T]";
    const auto parsed =
        parseArguments(args, {"label", "description", "placeholder", "context"}, {});
    if (!parsed || !parsed->positionals.empty()) {
        return usageError(io, usage);
    }
    if (!allValidUtf8(*parsed, io)) {
        return exitInvalidInput;
    }
    io.out << rawValue(FieldSemanticDeriver::derive(
                  parsed->option("label"), parsed->option("description"),
                  parsed->option("placeholder"), parsed->option("context")))
           << '\n';
    return exitOk;
}

int sensitiveCommand(const Arguments& args, Io& io) {
    constexpr std::string_view usage = "sensitive TEXT [--value-type T]...";
    const auto parsed = parseArguments(args, {"value-type"}, {"value-type"});
    if (!parsed || parsed->positionals.size() != 1) {
        return usageError(io, usage);
    }
    if (!allValidUtf8(*parsed, io)) {
        return exitInvalidInput;
    }
    std::vector<SemanticValue> values;
    if (const auto found = parsed->options.find("value-type"); found != parsed->options.end()) {
        for (const std::string& raw : found->second) {
            const auto type = enumFromRawValue<FieldType>(raw);
            if (!type) {
                io.err << "penwright-cli: unknown value type '" << raw << "'\n";
                return exitInvalidInput;
            }
            SemanticValue value;
            value.type = *type;
            values.push_back(std::move(value));
        }
    }
    io.out << (TextClassifier::isSensitive(parsed->positionals.front(), values) ? "true" : "false")
           << '\n';
    return exitOk;
}

} // namespace penwright::cli
