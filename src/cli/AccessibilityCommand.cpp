// accessibility: whether Penwright may read other applications, which applications it cannot
// see until they are restarted, and what works on this desktop session.
#include "cli/ArgumentParser.hpp"
#include "cli/CapabilityJson.hpp"
#include "cli/Commands.hpp"
#include "cli/DesktopSession.hpp"
#include "model/json/JsonWriter.hpp"
#include "platform/linux/HiddenApplications.hpp"
#include "platform/linux/SessionDetection.hpp"

#include <ostream>
#include <vector>

namespace penwright::cli {
namespace {

constexpr std::string_view usage = "accessibility [--enable]";

std::string encodeState(const SessionFacts& facts, bool trusted,
                        const std::vector<RunningApplication>& hidden) {
    json::StringBuffer buffer;
    json::Writer w(buffer);
    w.StartObject();
    writeFeatures(w, facts);
    json::writeKey(w, "hiddenApplications");
    w.StartArray();
    for (const RunningApplication& application : hidden) {
        w.StartObject();
        json::writeKey(w, "bundleIdentifier");
        json::writeStringOrNull(w, application.bundleIdentifier);
        json::writeKey(w, "name");
        json::writeStringOrNull(w, application.localizedName);
        json::writeKey(w, "processIdentifier");
        w.Int64(application.processIdentifier);
        w.EndObject();
    }
    w.EndArray();
    writeSession(w, facts);
    json::writeKey(w, "trusted");
    w.Bool(trusted);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The session alone, for a desktop the command cannot open.
std::string encodeSession(const SessionFacts& facts) {
    json::StringBuffer buffer;
    json::Writer w(buffer);
    w.StartObject();
    writeFeatures(w, facts);
    writeSession(w, facts);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

// accessibility [--enable]: {"features": [...], "hiddenApplications": [...], "session": {...},
// "trusted": bool} on stdout. --enable switches the session's accessibility on first;
// applications listed as hidden afterwards must be restarted before Penwright can fill them.
// "session" describes the desktop session and "features" what works in it; where the desktop
// cannot be opened, those two are still printed.
int accessibilityCommand(const Arguments& args, Io& io) {
    const bool enable = args.size() == 1 && args[0] == "--enable";
    if (!args.empty() && !enable) {
        return usageError(io, usage);
    }
    const SessionFacts facts = linux_platform::detectSession();
    const auto session = DesktopSession::open(io.err);
    if (!session) {
        io.out << encodeSession(facts) << '\n';
        return exitUnavailable;
    }
    auto& accessibility = session->accessibility();
    const bool trusted = enable ? accessibility.requestTrust() : accessibility.isTrusted();
    // Native Wayland windows are listed nowhere: who is hidden can be told only on X11.
    const auto hidden = session->x11Workspace() != nullptr
                            ? linux_platform::applicationsHiddenFromAccessibility(
                                  accessibility, *session->x11Workspace())
                            : std::vector<RunningApplication>{};
    io.out << encodeState(facts, trusted, hidden) << '\n';
    if (enable && !trusted) {
        io.err << "penwright-cli: accessibility could not be switched on (is at-spi2-core "
                  "installed and the session bus running?)\n";
        return exitUnavailable;
    }
    return exitOk;
}

} // namespace penwright::cli
