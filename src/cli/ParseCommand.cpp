/*
 * Turns text read from stdin into a clipboard entry through ClipboardParser and prints it as
 * stored JSON, or `null` when the parser yields none. Optional flags give the source application
 * name, the bundle id and a creation time in seconds. Arguments that are not UTF-8, or a creation
 * time that is not a number, end with exitInvalidInput. Positionals or unknown options print the
 * usage text instead.
 */
#include "cli/ArgumentParser.hpp"
#include "cli/Commands.hpp"
#include "cli/NumberArgument.hpp"
#include "clipboard/ClipboardParser.hpp"
#include "model/Clock.hpp"
#include "model/json/AppDataJson.hpp"

#include <iostream>
#include <iterator>

namespace penwright::cli {

// parse: how Penwright files a copied text (stdin) — the ClipboardEntry in its stored form.
int parseCommand(const Arguments& args, Io& io) {
    constexpr std::string_view usage =
        "parse [--source-app NAME] [--source-bundle ID] [--created-at SECONDS] < TEXT";
    const auto parsed = parseArguments(args, {"source-app", "source-bundle", "created-at"});
    if (!parsed || !parsed->positionals.empty()) {
        return usageError(io, usage);
    }
    if (!allValidUtf8(*parsed, io)) {
        return exitInvalidInput;
    }
    // Defaults to the current time, and --created-at replaces it. For example, `--created-at 0`
    // gives Instant{0}, the epoch named in the error text below.
    Instant createdAt = SystemClock().now();
    if (const auto text = parsed->option("created-at")) {
        const auto seconds = parseNumber(*text);
        if (!seconds) {
            io.err << "penwright-cli: --created-at takes seconds since 2001-01-01 UTC\n";
            return exitInvalidInput;
        }
        createdAt = Instant{*seconds};
    }
    // Copies an option into an owned string, so the parser receives std::nullopt rather than an
    // empty name when the flag is absent.
    auto optionalText = [&](std::string_view name) -> std::optional<std::string> {
        if (const auto value = parsed->option(name)) {
            return std::string(*value);
        }
        return std::nullopt;
    };

    // The copied bytes as they are; the parser repairs broken UTF-8 itself.
    const std::string input{std::istreambuf_iterator<char>(io.in),
                            std::istreambuf_iterator<char>()};
    const auto entry = ClipboardParser::parse(input, std::nullopt, optionalText("source-app"),
                                              optionalText("source-bundle"), createdAt);
    io.out << (entry ? json::encodeClipboardEntry(*entry) : std::string("null")) << '\n';
    return exitOk;
}

} // namespace penwright::cli
