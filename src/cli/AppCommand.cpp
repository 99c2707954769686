// app VERB: drives the running Penwright over the session bus, as scripts and desktop shortcuts
// do.
#include "cli/ArgumentParser.hpp"
#include "cli/Commands.hpp"
#include "platform/linux/AppBusClient.hpp"

#include <optional>
#include <ostream>

namespace penwright::cli {
namespace {

using linux_platform::AppBusClient;
using linux_platform::AppBusError;
using linux_platform::AppBusFailure;

constexpr std::string_view usage =
    "app activate|smart-paste|fill|fill-form|undo|pause|resume|status";

// Each entry maps one command-line word to a bus method called without arguments, to a pause flag,
// or to neither (status).
struct Verb {
    std::string_view name;
    std::string_view method;       // a method without arguments, or empty
    std::optional<bool> setPaused; // pause / resume
};

// Names are distinct, so at most one entry can match the single argument.
constexpr Verb verbs[] = {
    {"activate", "Activate", std::nullopt},
    {"smart-paste", "SmartPaste", std::nullopt},
    {"fill", "FillFocusedField", std::nullopt},
    {"fill-form", "FillForm", std::nullopt},
    {"undo", "Undo", std::nullopt},
    {"pause", "", true},
    {"resume", "", false},
    {"status", "", std::nullopt},
};

// Every failure returns the same exit status; only the message on stderr differs by cause.
int report(const AppBusError& error, Io& io) {
    switch (error.failure) {
    case AppBusFailure::noSessionBus:
        io.err << "penwright-cli: no D-Bus session bus to reach Penwright on (" << error.message
               << ")\n";
        break;
    case AppBusFailure::notRunning:
        io.err << "penwright-cli: Penwright is not running\n";
        break;
    case AppBusFailure::notOurs:
        io.err << "penwright-cli: " << error.message << "; nothing was sent to it\n";
        break;
    case AppBusFailure::callFailed:
        io.err << "penwright-cli: Penwright did not carry out the command (" << error.message
               << ")\n";
        break;
    }
    return exitAppUnreachable;
}

// Prints four "label: value" lines on stdout; a failed status query is reported like any other bus
// failure.
int printStatus(AppBusClient& client, Io& io) {
    const auto status = client.status();
    if (!status) {
        return report(status.error(), io);
    }
    io.out << "paused: " << (status->paused ? "yes" : "no") << '\n'
           << "active profile: " << status->activeProfile << '\n'
           << "last outcome: " << status->lastOutcome << '\n'
           << "onboarding: " << (status->onboardingCompleted ? "complete" : "not complete") << '\n';
    return exitOk;
}

} // namespace

// app VERB: one call on the running Penwright; nothing on stdout but `status`'s lines. Exits 1
// when Penwright cannot be reached or refuses.
int appCommand(const Arguments& args, Io& io) {
    // The size check inside the loop means any argument count other than one leaves `verb` null
    // and ends in a usage error.
    const Verb* verb = nullptr;
    for (const Verb& candidate : verbs) {
        if (args.size() == 1 && args[0] == candidate.name) {
            verb = &candidate;
        }
    }
    if (verb == nullptr) {
        return usageError(io, usage);
    }
    auto client = AppBusClient::connect();
    if (!client) {
        return report(client.error(), io);
    }
    // Status has an empty method and no pause flag, so it is told apart by name before the generic
    // call.
    if (verb->name == "status") {
        return printStatus(*client, io);
    }
    // pause and resume send their flag through setPaused; every other verb calls its method by
    // name.
    const auto called =
        verb->setPaused ? client->setPaused(*verb->setPaused) : client->call(verb->method);
    return called ? exitOk : report(called.error(), io);
}

} // namespace penwright::cli
