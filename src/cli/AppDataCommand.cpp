#include "cli/Commands.hpp"
#include "model/Clock.hpp"
#include "model/json/AppDataJson.hpp"

#include <iostream>
#include <iterator>

namespace penwright::cli {

// appdata normalize: reads one AppData document, adds any missing required profile and writes
// it back in the stored form (compact, sorted keys).
int appdataCommand(const Arguments& args, Io& io) {
    if (args.size() != 1 || args[0] != "normalize") {
        io.err << "usage: penwright-cli appdata normalize < APPDATA.json\n";
        return exitUsage;
    }
    const std::string input{std::istreambuf_iterator<char>(io.in),
                            std::istreambuf_iterator<char>()};
    const SystemClock clock;
    auto decoded = json::decodeAppData(input, clock.now());
    if (!decoded) {
        io.err << "penwright-cli: " << decoded.error().message << '\n';
        return exitInvalidInput;
    }
    decoded->ensureRequiredProfiles(clock.now());
    io.out << json::encodeAppData(*decoded) << '\n';
    return exitOk;
}

} // namespace penwright::cli
