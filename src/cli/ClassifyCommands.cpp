// The commands that show how Penwright reads text: classify-label, classify, derive, sensitive.
#include "cli/ArgumentParser.hpp"
#include "cli/Commands.hpp"
#include "fields/FieldSemanticDeriver.hpp"
#include "fields/TextClassifier.hpp"
#include "model/FieldType.hpp"
#include "model/SemanticValue.hpp"

#include <ostream>
#include <string_view>

namespace penwright::cli {

// The empty option list makes any "--name" argument fail parsing, so exactly one positional is
// required; the output is the label's type or "none".
int classifyLabelCommand(const Arguments& args, Io& io) {
    constexpr std::string_view usage = "classify-label TEXT";
    const auto parsed = parseArguments(args, {}, {});
    if (!parsed || parsed->positionals.size() != 1) {
        return usageError(io, usage);
    }
    // The UTF-8 check follows parsing, so malformed syntax exits with the usage status and bad
    // text with the invalid-input status.
    if (!allValidUtf8(*parsed, io)) {
        return exitInvalidInput;
    }
    const auto type = TextClassifier::classifyLabel(parsed->positionals.front());
    io.out << (type ? rawValue(*type) : std::string_view("none")) << '\n';
    return exitOk;
}

int classifyCommand(const Arguments& args, Io& io) {
    constexpr std::string_view usage = "classify VALUE [--hint TEXT]";
    // --hint is optional; option() passes absent when it is not given.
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
    // derive takes no positionals, and each of its four options may appear at most once.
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
    // --value-type may repeat, for example "sensitive TEXT --value-type a --value-type b", and its
    // values keep their order.
    const auto parsed = parseArguments(args, {"value-type"}, {"value-type"});
    if (!parsed || parsed->positionals.size() != 1) {
        return usageError(io, usage);
    }
    if (!allValidUtf8(*parsed, io)) {
        return exitInvalidInput;
    }
    std::vector<SemanticValue> values;
    for (const std::string& raw : parsed->values("value-type")) {
        const auto type = enumFromRawValue<FieldType>(raw);
        // Any unknown type name stops the command with the invalid-input status before the text is
        // checked.
        if (!type) {
            io.err << "penwright-cli: unknown value type '" << raw << "'\n";
            return exitInvalidInput;
        }
        // Only the type is set; the other members keep their default values.
        SemanticValue value;
        value.type = *type;
        values.push_back(std::move(value));
    }
    io.out << (TextClassifier::isSensitive(parsed->positionals.front(), values) ? "true" : "false")
           << '\n';
    return exitOk;
}

} // namespace penwright::cli
