/*
 * Writes session facts as JSON members for the command-line tools. writeFeatures turns each entry
 * of capabilityReport into an object, and writeSession writes the detected facts. Both emit only a
 * key and its value into an object the caller has opened, and write the inner keys in alphabetical
 * order.
 */
#include "cli/CapabilityJson.hpp"

#include "app/CapabilityReport.hpp"

namespace penwright::cli {
namespace {

// An absent portal interface becomes JSON null, so it stays distinct from a reported version 0.
void writeVersionOrNull(json::Writer& w, const std::optional<std::uint32_t>& version) {
    if (version) {
        w.Uint(*version);
    } else {
        w.Null();
    }
}

} // namespace

void writeFeatures(json::Writer& w, const SessionFacts& facts) {
    json::writeKey(w, "features");
    w.StartArray();
    // Enum fields go out as their raw string values, and the title comes from featureTitle, not
    // from the report entry.
    for (const FeatureCapability& capability : capabilityReport(facts)) {
        w.StartObject();
        json::writeKey(w, "advice");
        json::writeString(w, capability.advice);
        json::writeKey(w, "feature");
        json::writeString(w, rawValue(capability.feature));
        json::writeKey(w, "reason");
        json::writeString(w, capability.reason);
        json::writeKey(w, "remedy");
        json::writeString(w, rawValue(capability.remedy));
        json::writeKey(w, "support");
        json::writeString(w, rawValue(capability.support));
        json::writeKey(w, "title");
        json::writeString(w, featureTitle(capability.feature));
        w.EndObject();
    }
    w.EndArray();
}

void writeSession(json::Writer& w, const SessionFacts& facts) {
    json::writeKey(w, "session");
    w.StartObject();
    json::writeKey(w, "accessibilityBus");
    w.Bool(facts.accessibilityBus);
    json::writeKey(w, "compositor");
    json::writeString(w, rawValue(facts.compositor));
    // Written between "compositor" and "dataControl" so the keys stay in sorted order.
    json::writeKey(w, "customShortcut");
    w.Bool(facts.customShortcut);
    json::writeKey(w, "dataControl");
    w.Bool(facts.dataControl);
    json::writeKey(w, "desktop");
    json::writeString(w, facts.desktopName);
    json::writeKey(w, "globalShortcutsPortal");
    writeVersionOrNull(w, facts.globalShortcutsPortal);
    json::writeKey(w, "kind");
    json::writeString(w, rawValue(facts.kind));
    // Holds the text sessionLine builds from the same facts.
    json::writeKey(w, "line");
    json::writeString(w, sessionLine(facts));
    json::writeKey(w, "remoteDesktopPortal");
    writeVersionOrNull(w, facts.remoteDesktopPortal);
    json::writeKey(w, "virtualKeyboard");
    w.Bool(facts.virtualKeyboard);
    json::writeKey(w, "xwayland");
    w.Bool(facts.xwayland);
    w.EndObject();
}

} // namespace penwright::cli
