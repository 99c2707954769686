#include "cli/Commands.hpp"

#include <iostream>
#include <string_view>

namespace {

using namespace penwright::cli;

struct CommandEntry {
    std::string_view name;
    int (*run)(const Arguments&, Io&);
    std::string_view usage;
};

constexpr CommandEntry commands[] = {
    {"classify-label", classifyLabelCommand,
     "classify-label TEXT                 the field kind a label names, or \"none\""},
    {"classify", classifyCommand, "classify VALUE [--hint TEXT]        the field kind of a value"},
    {"derive", deriveCommand,
     "derive [--label T] [--description T] [--placeholder T] [--context T]\n"
     "                                    the field kind a control expects"},
    {"sensitive", sensitiveCommand,
     "sensitive TEXT [--value-type T]...  whether a copied text must be masked"},
    {"appdata", appdataCommand,
     "appdata normalize                   repair an AppData JSON document (stdin to stdout)"},
};

void printHelp(std::ostream& out) {
    out << "Usage: penwright-cli COMMAND [ARGUMENTS]\n\n"
           "Shows how Penwright reads text, and manages its data.\n\nCommands:\n";
    for (const auto& command : commands) {
        out << "  " << command.usage << '\n';
    }
    out << "\nExit status: 0 success, 2 invalid input, 64 wrong usage.\n";
}

} // namespace

int main(int argc, char** argv) {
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
    Arguments args(argv + 2, argv + argc);
    for (const auto& command : commands) {
        if (command.name == name) {
            return command.run(args, io);
        }
    }
    std::cerr << "penwright-cli: unknown command '" << name << "'\n";
    printHelp(std::cerr);
    return exitUsage;
}
