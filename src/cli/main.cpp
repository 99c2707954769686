/*
 * The entry point of the command-line tool. It turns off core dumps, then looks up the first
 * argument in a fixed table of commands and runs the match with the remaining arguments and the
 * standard streams. Help goes to stdout with status 0 when asked for. With no command or an
 * unknown one, help goes to stderr with exitUsage. The same table supplies the help listing, so
 * each entry both registers a command and documents it.
 */
#include "cli/Commands.hpp"
#include "store/CoreDumps.hpp"

#include <iostream>
#include <string_view>

namespace {

using namespace penwright::cli;

// One command: the name compared exactly with argv[1], the function that runs it, and its help
// text. The help text may contain newlines followed by indentation, so continuation lines line up
// under the description column.
struct CommandEntry {
    std::string_view name;
    int (*run)(const Arguments&, Io&);
    std::string_view usage;
};

// Entries are listed in help in this order. Lookup takes the first entry with a matching name, so
// a later entry with a duplicate name could never run.
constexpr CommandEntry commands[] = {
    {"classify-label", classifyLabelCommand,
     "classify-label TEXT                 the field kind a label names, or \"none\""},
    {"classify", classifyCommand, "classify VALUE [--hint TEXT]        the field kind of a value"},
    {"derive", deriveCommand,
     "derive [--label T] [--description T] [--placeholder T] [--context T]\n"
     "                                    the field kind a control expects"},
    {"sensitive", sensitiveCommand,
     "sensitive TEXT [--value-type T]...  whether a copied text must be masked"},
    {"format", formatCommand,
     "format VALUE --type T [--metadata TEXT]\n"
     "                                      the value as it would be written into such a field"},
    {"rank", rankCommand,
     "rank --type T [--custom KEY] [--now SECONDS] [--values] < APPDATA.json\n"
     "                                    the values Penwright would offer, best first (masked\n"
     "                                      ones stay masked without --values)"},
    {"parse", parseCommand,
     "parse [--source-app NAME] [--source-bundle ID] [--created-at SECONDS] < TEXT\n"
     "                                    the clipboard entry a copied text becomes"},
    {"appdata", appdataCommand,
     "appdata normalize                   repair an AppData JSON document (stdin to stdout)"},
    {"vault", vaultCommand,
     "vault read FILE [--key-file K]      the decrypted vault as AppData JSON\n"
     "  vault write FILE [--key-file K]     encrypt an AppData JSON document (stdin) into FILE"},
    {"inspect", inspectCommand,
     "inspect                             the focused control as Penwright reads it (never its\n"
     "                                      value), or null"},
    {"fill", fillCommand,
     "fill [--form] [--ocr] --data APPDATA.json\n"
     "                                    fill the focused control (--form: its window's blank\n"
     "                                      fields) from that data; prints the outcome"},
    {"accessibility", accessibilityCommand,
     "accessibility [--enable]            whether Penwright may read other applications "
     "(--enable:\n"
     "                                      switch it on) and the windowed ones it cannot see"},
    {"app", appCommand,
     "app activate|smart-paste|fill|fill-form|undo|pause|resume|status\n"
     "                                    drive the running Penwright: show its window, Smart\n"
     "                                      Paste, fill the focused field or its form, undo,\n"
     "                                      pause or resume, or print its status"},
};

void printHelp(std::ostream& out) {
    out << "Usage: penwright-cli COMMAND [ARGUMENTS]\n\n"
           "Shows how Penwright reads text, and manages its data.\n\nCommands:\n";
    for (const auto& command : commands) {
        // Only the first line of each usage string gets this two-space prefix. Continuation lines
        // carry their own indentation in the string.
        out << "  " << command.usage << '\n';
    }
    out << "\nExit status: 0 success, 1 Penwright not running or unreachable (app), 2 invalid "
           "input,\n"
           "64 wrong usage, 69 no desktop.\n";
}

} // namespace

int main(int argc, char** argv) {
    // Vaults and profiles pass through this program in plain text.
    penwright::disableCoreDumps();
    // Commands receive the standard streams through Io rather than naming std::cin, std::cout or
    // std::cerr themselves.
    Io io{std::cin, std::cout, std::cerr};
    if (argc < 2) {
        printHelp(std::cerr);
        return exitUsage;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(std::cout);
        return exitOk;
    }
    // argv[0] and the command name are dropped, so each command sees only its own arguments.
    Arguments args(argv + 2, argv + argc);
    for (const auto& command : commands) {
        if (command.name == name) {
            return command.run(args, io);
        }
    }
    // The unknown name is echoed back as typed, followed by the full help on stderr.
    std::cerr << "penwright-cli: unknown command '" << name << "'\n";
    printHelp(std::cerr);
    return exitUsage;
}
