#pragma once

#include "app/SessionFacts.hpp"
#include "model/EnumCases.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace penwright {

// The parts of Penwright that depend on what the desktop lets a background program do.
enum class Feature {
    directFill,
    pasteFallback,
    formFill,
    clipboardCapture,
    globalShortcut,
    screenReading, // OCR of the area around a field
    panelPlacement,
};

enum class Support { works, limited, unavailable };

// What the user can do about a feature that does not fully work, as a kind the screens and
// tests can tell apart; the advice text says it in words.
enum class Remedy {
    none,
    enableAccessibility,   // install at-spi2-core, log in again, switch accessibility on
    bindInKdeSettings,     // a custom global shortcut in KDE's System Settings
    bindInGnomeSettings,   // a custom shortcut in GNOME Settings
    bindInSwayConfig,      // a bindsym line in sway's config
    bindInDesktopSettings, // any other desktop's keyboard settings
    chooseX11Session,      // an X11 session at the login screen
    teachFields,           // teach unlabelled fields in Learned Fields
    runInGraphicalSession,
    allowRemoteInteraction,          // allow the desktop's remote-interaction request
    restartToAllowRemoteInteraction, // declined: start Penwright again and allow it
};

// One feature on this desktop: whether it works, why (one line), and what the user can do.
struct FeatureCapability {
    Feature feature;
    Support support;
    std::string reason;
    Remedy remedy;
    std::string advice; // empty with Remedy::none
};

using CapabilityReport = std::vector<FeatureCapability>;

// The command the desktop's own shortcut should run where Penwright cannot grab a key.
inline constexpr std::string_view smartPasteCommand = "penwright-cli app smart-paste";

// Every feature, in the order of `EnumCases<Feature>::all`, decided from the facts alone.
CapabilityReport capabilityReport(const SessionFacts& facts);

bool everyFeatureWorks(const CapabilityReport& report);
// Whether `feature` can work at all on the session the facts describe.
bool featureOffered(const SessionFacts& facts, Feature feature);

// Stable names for machines: "directFill", "works", "bindInSwayConfig"…
std::string_view rawValue(Feature feature);
std::string_view rawValue(Support support);
std::string_view rawValue(Remedy remedy);
// Names for people: "Direct fill", "Works"…
std::string_view featureTitle(Feature feature);
std::string_view supportTitle(Support support);

template <>
struct EnumCases<Feature> {
    static constexpr std::string_view typeName = "Feature";
    static constexpr std::array all{Feature::directFill,     Feature::pasteFallback,
                                    Feature::formFill,       Feature::clipboardCapture,
                                    Feature::globalShortcut, Feature::screenReading,
                                    Feature::panelPlacement};
};

template <>
struct EnumCases<Support> {
    static constexpr std::string_view typeName = "Support";
    static constexpr std::array all{Support::works, Support::limited, Support::unavailable};
};

template <>
struct EnumCases<Remedy> {
    static constexpr std::string_view typeName = "Remedy";
    static constexpr std::array all{Remedy::none,
                                    Remedy::enableAccessibility,
                                    Remedy::bindInKdeSettings,
                                    Remedy::bindInGnomeSettings,
                                    Remedy::bindInSwayConfig,
                                    Remedy::bindInDesktopSettings,
                                    Remedy::chooseX11Session,
                                    Remedy::teachFields,
                                    Remedy::runInGraphicalSession,
                                    Remedy::allowRemoteInteraction,
                                    Remedy::restartToAllowRemoteInteraction};
};

} // namespace penwright
