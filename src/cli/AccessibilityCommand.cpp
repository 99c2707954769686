// accessibility: whether Penwright may read other applications, and which applications it
// cannot see until they are restarted.
#include "cli/ArgumentParser.hpp"
#include "cli/Commands.hpp"
#include "cli/DesktopSession.hpp"
#include "model/json/JsonWriter.hpp"
#include "platform/linux/HiddenApplications.hpp"

#include <ostream>
#include <vector>

namespace penwright::cli {
namespace {

constexpr std::string_view usage = "accessibility [--enable]";

std::string encodeState(bool trusted, const std::vector<RunningApplication>& hidden) {
    json::StringBuffer buffer;
    json::Writer w(buffer);
    w.StartObject();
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
    json::writeKey(w, "trusted");
    w.Bool(trusted);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

// accessibility [--enable]: {"hiddenApplications": [...], "trusted": bool} on stdout. --enable
// switches the session's accessibility on first; applications listed as hidden afterwards
// must be restarted before Penwright can fill them.
int accessibilityCommand(const Arguments& args, Io& io) {
    const bool enable = args.size() == 1 && args[0] == "--enable";
    if (!args.empty() && !enable) {
        return usageError(io, usage);
    }
    const auto session = DesktopSession::open(io.err);
    if (!session) {
        return exitUnavailable;
    }
    auto& accessibility = session->accessibility();
    const bool trusted = enable ? accessibility.requestTrust() : accessibility.isTrusted();
    // Native Wayland windows are listed nowhere: who is hidden can be told only on X11.
    const auto hidden = session->x11Workspace() != nullptr
                            ? linux_platform::applicationsHiddenFromAccessibility(
                                  accessibility, *session->x11Workspace())
                            : std::vector<RunningApplication>{};
    io.out << encodeState(trusted, hidden) << '\n';
    if (enable && !trusted) {
        io.err << "penwright-cli: accessibility could not be switched on (is at-spi2-core "
                  "installed and the session bus running?)\n";
        return exitUnavailable;
    }
    return exitOk;
}

} // namespace penwright::cli
