// inspect: what Penwright reads from the focused control of the desktop, never its value.
#include "cli/ArgumentParser.hpp"
#include "cli/Commands.hpp"
#include "cli/DesktopSession.hpp"
#include "fields/AXFocusedFieldInspector.hpp"
#include "model/json/JsonWriter.hpp"

#include <ostream>

namespace penwright::cli {
namespace {

constexpr std::string_view usage = "inspect";

std::string encodeSnapshot(const std::optional<FocusedFieldSnapshot>& snapshot) {
    json::StringBuffer buffer;
    json::Writer w(buffer);
    if (!snapshot) {
        w.Null();
        // This returns before any object is opened, so the whole output is exactly `null`.
        return std::string(buffer.GetString(), buffer.GetSize());
    }
    w.StartObject();
    json::writeKey(w, "applicationBundleIdentifier");
    json::writeStringOrNull(w, snapshot->applicationBundleIdentifier);
    json::writeKey(w, "applicationName");
    json::writeStringOrNull(w, snapshot->applicationName);
    json::writeKey(w, "elementToken");
    w.Int64(snapshot->elementToken);
    json::writeKey(w, "frame");
    // The frame is nested as an object with height, width, x and y, or written as null when the
    // snapshot has none. Its key is never left out.
    if (snapshot->frame) {
        w.StartObject();
        json::writeKey(w, "height");
        w.Double(snapshot->frame->height);
        json::writeKey(w, "width");
        w.Double(snapshot->frame->width);
        json::writeKey(w, "x");
        w.Double(snapshot->frame->x);
        json::writeKey(w, "y");
        w.Double(snapshot->frame->y);
        w.EndObject();
    } else {
        w.Null();
    }
    json::writeKey(w, "hasValue");
    w.Bool(snapshot->hasValue);
    // Only whether the control holds a value is reported here, never the value itself.
    json::writeKey(w, "metadata");
    json::writeString(w, snapshot->metadata);
    json::writeKey(w, "role");
    json::writeString(w, snapshot->role);
    json::writeKey(w, "semanticType");
    json::writeString(w, rawValue(snapshot->semanticType));
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

// inspect: the focused control as Penwright reads it, as JSON on stdout; null when no editable
// control has the focus.
int inspectCommand(const Arguments& args, Io& io) {
    if (!args.empty()) {
        return usageError(io, usage);
    }
    const auto session = DesktopSession::open(io.err);
    if (!session) {
        return exitUnavailable;
    }
    AXFocusedFieldInspector inspector(session->accessibility(), session->workspace());
    // An untrusted inspector only produces a warning. The command still asks for the focused field
    // and prints whatever that returns.
    if (!inspector.isTrusted()) {
        io.err << "penwright-cli: accessibility is off in this session; applications started "
                  "before it is switched on must be restarted\n";
    }
    const auto field = inspector.focusedField();
    // When no field is found, std::nullopt is passed and encodeSnapshot prints `null`. The exit
    // status is exitOk either way.
    io.out << encodeSnapshot(field ? std::optional(field->snapshot()) : std::nullopt) << '\n';
    return exitOk;
}

} // namespace penwright::cli
