/*
 * Turns SessionFacts into a per-feature report of how well each feature can work in the current
 * desktop session. decide sends each Feature to its own verdict function, which returns a Support
 * level, a reason for the user and a Remedy; advice turns the Remedy into instructions.
 * capabilityReport builds one entry for each value of allCases<Feature>, and everyFeatureWorks and
 * featureOffered answer questions about that report. The remaining functions map the enums to
 * stable names and titles. Every function here is pure, with no shared state.
 */
#include "app/CapabilityReport.hpp"

#include <algorithm>

namespace penwright {
namespace {

struct Verdict {
    Support support;
    std::string reason;
    // Verdicts that name no remedy get none, which advice turns into empty text.
    Remedy remedy = Remedy::none;
};

bool wayland(const SessionFacts& facts) {
    return facts.kind == SessionKind::wayland;
}

// Without a display, nothing is shown, pasted, copied or grabbed.
Verdict noDisplay() {
    return {Support::unavailable, "No X11 or Wayland display was found for this session.",
            Remedy::runInGraphicalSession};
}

Verdict noAccessibilityBus() {
    return {Support::unavailable,
            "The accessibility bus (at-spi2-core) does not answer: no control can be read or "
            "written.",
            Remedy::enableAccessibility};
}

Verdict directFill(const SessionFacts& facts) {
    // The display kind is not checked here, so a session of unknown kind that has the bus still
    // gets works.
    if (!facts.accessibilityBus) {
        return noAccessibilityBus();
    }
    return {Support::works,
            "Native GTK and Qt applications take the value through the accessibility bus; "
            "browsers (Firefox, Chromium) take no direct write and get the paste fallback."};
}

// Declared ahead because formFill asks pasteFallback, which is defined below.
Verdict pasteFallback(const SessionFacts& facts);

Verdict formFill(const SessionFacts& facts) {
    if (!facts.accessibilityBus) {
        return noAccessibilityBus();
    }
    // What to do about it is said once, under the paste fallback.
    if (pasteFallback(facts).support != Support::works && facts.kind != SessionKind::unknown) {
        return {Support::limited, "Every recognised blank field of native GTK and Qt "
                                  "applications; browser forms only where the paste fallback "
                                  "works."};
    }
    return {Support::works, "Every recognised blank field of the form: native fields written "
                            "through the accessibility bus, browser fields pasted."};
}

// GNOME's compositor bridges its clipboard to XWayland's both ways, for every application;
// other compositors' bridges follow only X11 windows.
bool clipboardForEveryApplication(const SessionFacts& facts) {
    // Example: Wayland on mutter with XWayland and no data-control gives true; the same session on
    // kwin gives false.
    return facts.dataControl || (facts.xwayland && facts.compositor == CompositorFamily::mutter);
}

// The RemoteDesktop portal types for us where the compositor offers no virtual keyboard.
Verdict portalPaste(const SessionFacts& facts) {
    // An absent portal reads as 0; a value of 2 or more counts as keeping the grant, which picks
    // the first sentence.
    const bool keptGrant = facts.remoteDesktopPortal.value_or(0) >= 2;
    const std::string asking =
        keptGrant ? "The desktop asks once to allow remote interaction; the grant is kept for "
                    "later starts."
                  : "The desktop asks at every start of Penwright to allow remote interaction.";
    // Refused leaves the switch and gets the unavailable verdict below, which advises restarting.
    switch (facts.portalKeyboard) {
    case KeyboardAccess::granted:
        return {Support::works, "Browsers and other controls that take no direct write get the "
                                "value pasted with Ctrl+V, typed through the desktop's "
                                "RemoteDesktop portal."};
    case KeyboardAccess::notRequested:
        return {Support::limited,
                "Browsers get the value pasted with Ctrl+V, typed through the desktop's "
                "RemoteDesktop portal once you allow remote interaction: the desktop asks when "
                "Penwright starts filling. " +
                    asking,
                Remedy::allowRemoteInteraction};
    case KeyboardAccess::requesting:
        return {Support::limited,
                "The desktop is asking you to allow remote interaction (its RemoteDesktop "
                "portal): until you do, browsers cannot be filled; native GTK and Qt "
                "applications can. " +
                    asking,
                Remedy::allowRemoteInteraction};
    case KeyboardAccess::refused:
        break;
    }
    return {Support::unavailable,
            "Remote interaction (the desktop's RemoteDesktop portal) was declined or ended: "
            "browsers cannot be filled; native GTK and Qt applications still can. " +
                asking,
            Remedy::restartToAllowRemoteInteraction};
}

Verdict pasteFallback(const SessionFacts& facts) {
    // The order matters: no display is reported before a missing bus, and X11 works without any
    // compositor protocol.
    if (facts.kind == SessionKind::unknown) {
        return noDisplay();
    }
    if (!facts.accessibilityBus) {
        return noAccessibilityBus();
    }
    if (facts.kind == SessionKind::x11) {
        return {Support::works, "Controls that take no direct write (browsers) get the value "
                                "pasted with Ctrl+V."};
    }
    // With both protocols the compositor alone is enough, so the portal is never consulted.
    if (facts.dataControl && facts.virtualKeyboard) {
        return {Support::works, "Pasted through the compositor's data-control and "
                                "virtual-keyboard protocols."};
    }
    // The portal's keyboard in use tells the portal is there, also where it was still starting
    // when the session was probed.
    if (clipboardForEveryApplication(facts) && !facts.virtualKeyboard &&
        (facts.remoteDesktopPortal || facts.portalKeyboard != KeyboardAccess::notRequested)) {
        return portalPaste(facts);
    }
    // Example: XWayland with neither protocol gives "Only into XWayland applications: the
    // compositor lets no background program set the clipboard or type keys." and limited.
    std::string reason = facts.xwayland ? "Only into XWayland applications: " : "";
    if (!facts.dataControl && !facts.virtualKeyboard) {
        reason += "the compositor lets no background program set the clipboard or type keys";
    } else if (!facts.dataControl) {
        reason += "the compositor lets no background program set the clipboard";
    } else {
        reason += "the compositor offers no virtual keyboard";
    }
    // This note is added when a portal exists but the portal branch above was not taken because
    // the clipboard is out of reach.
    if (facts.remoteDesktopPortal && !facts.virtualKeyboard) {
        reason += " (its RemoteDesktop portal could type, but the clipboard is out of reach)";
    }
    reason += '.';
    // XWayland keeps the fallback partly usable, so it is limited rather than unavailable.
    return {facts.xwayland ? Support::limited : Support::unavailable, std::move(reason),
            Remedy::chooseX11Session};
}

Verdict clipboardCapture(const SessionFacts& facts) {
    if (facts.kind == SessionKind::unknown) {
        return noDisplay();
    }
    // Checks run from strongest to weakest: X11, data-control, the GNOME bridge, then XWayland
    // only.
    if (facts.kind == SessionKind::x11) {
        return {Support::works, "Copies are seen as they happen."};
    }
    if (facts.dataControl) {
        return {Support::works, "Copies are seen through the compositor's data-control protocol."};
    }
    if (clipboardForEveryApplication(facts)) {
        return {Support::works, "Copies in native and XWayland applications alike are seen "
                                "through the compositor's bridge to XWayland."};
    }
    if (facts.xwayland) {
        return {Support::limited,
                "Only copies made in XWayland applications: the compositor gives no background "
                "program the clipboard.",
                Remedy::chooseX11Session};
    }
    return {Support::unavailable, "The compositor gives no background program the clipboard.",
            Remedy::chooseX11Session};
}

Remedy shortcutBinding(CompositorFamily family) {
    switch (family) {
    // Other and unknown compositors fall through to the generic desktop-settings advice.
    case CompositorFamily::wlroots:
        return Remedy::bindInSwayConfig;
    case CompositorFamily::kwin:
        return Remedy::bindInKdeSettings;
    case CompositorFamily::mutter:
        return Remedy::bindInGnomeSettings;
    case CompositorFamily::other:
    case CompositorFamily::unknown:
        break;
    }
    return Remedy::bindInDesktopSettings;
}

Verdict globalShortcut(const SessionFacts& facts) {
    if (facts.kind == SessionKind::unknown) {
        return noDisplay();
    }
    // Order: X11, then the GlobalShortcuts portal, then a custom shortcut already set up; failing
    // all three, the remedy depends on the compositor.
    if (facts.kind == SessionKind::x11) {
        return {Support::works, "Super+Shift+V opens Smart Paste from any application."};
    }
    if (facts.globalShortcutsPortal) {
        return {Support::works,
                "Super+Shift+V through the desktop's GlobalShortcuts portal; the desktop may ask "
                "once to confirm it or to choose other keys."};
    }
    if (facts.customShortcut) {
        return {Support::works, "A custom shortcut in the desktop's keyboard settings runs " +
                                    std::string(smartPasteCommand) + "."};
    }
    std::string reason;
    if (facts.compositor == CompositorFamily::wlroots) {
        reason = "wlroots compositors let no application claim a key for the whole desktop.";
    } else {
        reason = "The compositor lets no application claim a key for the whole desktop.";
    }
    return {Support::unavailable, std::move(reason), shortcutBinding(facts.compositor)};
}

Verdict screenReading(const SessionFacts& facts) {
    // Unlike the other features, a session of unknown kind does not get the no-display verdict
    // here, but its own message with teachFields.
    if (facts.kind == SessionKind::x11) {
        return {Support::works, "Labels around an unlabelled field are read from a small, "
                                "in-memory crop of the screen."};
    }
    if (wayland(facts)) {
        return {Support::unavailable,
                "Wayland shows no program the screen without a portal, and field positions are "
                "relative to their window.",
                Remedy::teachFields};
    }
    return {Support::unavailable, "No display to read labels from.", Remedy::teachFields};
}

Verdict panelPlacement(const SessionFacts& facts) {
    if (facts.kind == SessionKind::unknown) {
        return noDisplay();
    }
    if (facts.kind == SessionKind::x11) {
        return {Support::works, "The Smart Paste panel opens beside the focused field."};
    }
    // Only wlroots compositors get the centred wording; every other Wayland compositor gets the
    // desktop-placed one.
    if (facts.compositor == CompositorFamily::wlroots) {
        return {Support::limited, "Wayland gives no screen positions: the Smart Paste panel "
                                  "opens centred on the output."};
    }
    return {Support::limited, "Wayland gives no screen positions: the desktop places the Smart "
                              "Paste panel, usually in the middle of the screen."};
}

Verdict decide(Feature feature, const SessionFacts& facts) {
    switch (feature) {
    case Feature::directFill:
        return directFill(facts);
    case Feature::pasteFallback:
        return pasteFallback(facts);
    case Feature::formFill:
        return formFill(facts);
    case Feature::clipboardCapture:
        return clipboardCapture(facts);
    case Feature::globalShortcut:
        return globalShortcut(facts);
    case Feature::screenReading:
        return screenReading(facts);
    case Feature::panelPlacement:
        return panelPlacement(facts);
    }
    // Reached only for a value outside the enumerators: unavailable, with an empty reason.
    return {Support::unavailable, {}};
}

std::string advice(Remedy remedy) {
    // smartPasteCommand is copied once so each case can append it to its text.
    const std::string command(smartPasteCommand);
    switch (remedy) {
    case Remedy::none:
        return {};
    case Remedy::enableAccessibility:
        return "Install at-spi2-core, log in again, then choose Request under Accessibility.";
    case Remedy::bindInKdeSettings:
        return "In System Settings \u2192 Shortcuts \u2192 Custom Shortcuts, add a global "
               "shortcut (e.g. Meta+Shift+V) that runs: " +
               command;
    case Remedy::bindInGnomeSettings:
        return "In Settings \u2192 Keyboard \u2192 Keyboard Shortcuts \u2192 Custom Shortcuts, "
               "add a shortcut (e.g. Super+Shift+V) with the command: " +
               command;
    case Remedy::bindInSwayConfig:
        return "Add to ~/.config/sway/config, then reload sway: bindsym Mod4+Shift+v exec " +
               command;
    case Remedy::bindInDesktopSettings:
        return "Bind a key in your desktop's keyboard settings to the command: " + command;
    case Remedy::chooseX11Session:
        return "For every application, choose an X11 session at the login screen.";
    case Remedy::teachFields:
        return "Teach unlabelled fields once in Learned Fields.";
    case Remedy::runInGraphicalSession:
        return "Start Penwright inside your desktop session.";
    case Remedy::allowRemoteInteraction:
        return "Allow remote interaction when the desktop asks (GNOME: tick \u201cAllow remote "
               "interaction\u201d, then Share). Penwright only ever types Ctrl+V with it, and "
               "Ctrl+A with Backspace to undo a paste.";
    case Remedy::restartToAllowRemoteInteraction:
        return "Quit Penwright, start it again and allow remote interaction when the desktop "
               "asks.";
    }
    return {};
}

} // namespace

CapabilityReport capabilityReport(const SessionFacts& facts) {
    CapabilityReport report;
    // Report entries follow the order of allCases<Feature>, one per feature.
    for (Feature feature : allCases<Feature>()) {
        Verdict verdict = decide(feature, facts);
        // Advice is derived from the remedy, so remedy none leaves the advice empty.
        report.push_back({feature, verdict.support, std::move(verdict.reason), verdict.remedy,
                          advice(verdict.remedy)});
    }
    return report;
}

bool everyFeatureWorks(const CapabilityReport& report) {
    // An empty report gives true, as all_of does for an empty range.
    return std::all_of(report.begin(), report.end(), [](const FeatureCapability& capability) {
        return capability.support == Support::works;
    });
}

bool featureOffered(const SessionFacts& facts, Feature feature) {
    // The whole report is built to answer for one feature; limited support still counts as
    // offered.
    const CapabilityReport report = capabilityReport(facts);
    return std::any_of(
        report.begin(), report.end(), [feature](const FeatureCapability& capability) {
            return capability.feature == feature && capability.support != Support::unavailable;
        });
}

std::string_view rawValue(Feature feature) {
    // Names spelled as the enumerators; a value outside them gives an empty view.
    switch (feature) {
    case Feature::directFill:
        return "directFill";
    case Feature::pasteFallback:
        return "pasteFallback";
    case Feature::formFill:
        return "formFill";
    case Feature::clipboardCapture:
        return "clipboardCapture";
    case Feature::globalShortcut:
        return "globalShortcut";
    case Feature::screenReading:
        return "screenReading";
    case Feature::panelPlacement:
        return "panelPlacement";
    }
    return {};
}

// Same mapping for Support; an unknown value gives an empty view.
std::string_view rawValue(Support support) {
    switch (support) {
    case Support::works:
        return "works";
    case Support::limited:
        return "limited";
    case Support::unavailable:
        return "unavailable";
    }
    return {};
}

// Same mapping for Remedy, one name for each enumerator.
std::string_view rawValue(Remedy remedy) {
    switch (remedy) {
    case Remedy::none:
        return "none";
    case Remedy::enableAccessibility:
        return "enableAccessibility";
    case Remedy::bindInKdeSettings:
        return "bindInKdeSettings";
    case Remedy::bindInGnomeSettings:
        return "bindInGnomeSettings";
    case Remedy::bindInSwayConfig:
        return "bindInSwayConfig";
    case Remedy::bindInDesktopSettings:
        return "bindInDesktopSettings";
    case Remedy::chooseX11Session:
        return "chooseX11Session";
    case Remedy::teachFields:
        return "teachFields";
    case Remedy::runInGraphicalSession:
        return "runInGraphicalSession";
    case Remedy::allowRemoteInteraction:
        return "allowRemoteInteraction";
    case Remedy::restartToAllowRemoteInteraction:
        return "restartToAllowRemoteInteraction";
    }
    return {};
}

std::string_view featureTitle(Feature feature) {
    // Titles for display; unlike rawValue, the screen-reading title adds "(OCR)".
    switch (feature) {
    case Feature::directFill:
        return "Direct fill";
    case Feature::pasteFallback:
        return "Paste fallback";
    case Feature::formFill:
        return "Form fill";
    case Feature::clipboardCapture:
        return "Clipboard capture";
    case Feature::globalShortcut:
        return "Global shortcut";
    case Feature::screenReading:
        return "Screen reading (OCR)";
    case Feature::panelPlacement:
        return "Panel placement";
    }
    return {};
}

std::string_view supportTitle(Support support) {
    // Capitalised support levels for display; an unknown value gives an empty view.
    switch (support) {
    case Support::works:
        return "Works";
    case Support::limited:
        return "Limited";
    case Support::unavailable:
        return "Unavailable";
    }
    return {};
}

} // namespace penwright
