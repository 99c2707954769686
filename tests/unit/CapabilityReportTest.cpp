/*
 * Checks capabilityReport, which turns SessionFacts about the running desktop session into one
 * verdict per Feature, and sessionLine, which sums those facts up in one line. Factory functions
 * build facts for X11, sway, KWin and GNOME sessions, and `with` and `allowed` derive variants by
 * editing a copy, so each table row states only how it differs from a base session. The main test
 * walks every row and checks each feature's Support, that every verdict gives a reason, that
 * advice appears exactly when a remedy is named, and the remedies of the paste, capture and
 * shortcut features. The other tests search reasons and advice for the phrases users rely on, and
 * check that enum names round-trip.
 */
#include "app/CapabilityReport.hpp"

#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace penwright {

// gtest picks these overloads up by argument-dependent lookup, so failure messages show the raw
// names of Support and Remedy values.
inline void PrintTo(Support value, std::ostream* out) {
    *out << rawValue(value);
}
inline void PrintTo(Remedy value, std::ostream* out) {
    *out << rawValue(value);
}

namespace {

// One-letter aliases keep each seven-column support row of the table readable on one line.
constexpr auto W = Support::works;
constexpr auto L = Support::limited;
constexpr auto U = Support::unavailable;
// The expected row for a session where every feature works; the main test also compares each row
// against it to predict everyFeatureWorks.
constexpr std::array<Support, 7> allWork{W, W, W, W, W, W, W};

// Default SessionFacts stand for a plain X11 session with an accessibility bus: the table switches
// the bus off explicitly, and sessionLine of these facts must read "X11 session".
SessionFacts x11() {
    return {};
}

// A wlroots session with data-control and a virtual keyboard and no portal versions set; the flag
// decides whether XWayland is running.
SessionFacts sway(bool xwayland) {
    return {.kind = SessionKind::wayland,
            .compositor = CompositorFamily::wlroots,
            .desktopName = "sway",
            .xwayland = xwayland,
            .dataControl = true,
            .virtualKeyboard = true};
}

// KWin 5.27 as measured: data-control, the RemoteDesktop portal, no virtual keyboard.
SessionFacts kwin(bool globalShortcutsPortal, bool xwayland) {
    // Portal fields hold a version and stay empty when the portal is absent; GlobalShortcuts is
    // set only on request, so the report can be checked with and without it.
    SessionFacts facts{.kind = SessionKind::wayland,
                       .compositor = CompositorFamily::kwin,
                       .desktopName = "KDE",
                       .xwayland = xwayland,
                       .dataControl = true,
                       .remoteDesktopPortal = 1};
    if (globalShortcutsPortal) {
        facts.globalShortcutsPortal = 1;
    }
    return facts;
}

// Mutter 43 as measured: XWayland, the RemoteDesktop portal, no GlobalShortcuts, no
// data-control, no virtual keyboard.
SessionFacts gnome() {
    return {.kind = SessionKind::wayland,
            .compositor = CompositorFamily::mutter,
            .desktopName = "GNOME",
            .xwayland = true,
            .remoteDesktopPortal = 1};
}

// Sets how the desktop answered the keyboard request (requesting, granted or refused), which moves
// the paste and form-fill verdicts between limited, works and unavailable on KWin and GNOME.
SessionFacts allowed(SessionFacts facts, KeyboardAccess access) {
    facts.portalKeyboard = access;
    return facts;
}

// Applies any callable to a copy of the facts, so a row can switch off one fact of a base session
// without needing its own factory.
template <class Edit>
SessionFacts with(SessionFacts facts, Edit edit) {
    edit(facts);
    return facts;
}

// One table row: the facts, the expected Support of all seven features, and the expected remedies
// of the three columns the test checks by index.
struct SessionCase {
    const char* name;
    SessionFacts facts;
    // In the order of Feature: direct fill, paste fallback, form fill, clipboard capture, global
    // shortcut, screen reading, panel placement.
    std::array<Support, 7> support;
    // Compared with report[1], capture with report[3] and shortcut with report[4]; the indices
    // hold because the report follows allCases<Feature>() order.
    Remedy paste;
    Remedy capture;
    Remedy shortcut;
};

TEST(CapabilityReport, DecidesEachFeatureFromTheSession) {
    // Rows worth noting: a missing accessibility bus makes direct fill, paste and form fill
    // unavailable under X11 and GNOME alike; a portal absent when probed, while the desktop is
    // already asking, still points to allowing remote interaction rather than to an X11 session;
    // with no display every remedy is to run in a graphical session.
    const SessionCase cases[] = {
        {"X11", x11(), allWork, Remedy::none, Remedy::none, Remedy::none},
        {"X11 without the accessibility bus",
         with(x11(), [](SessionFacts& f) { f.accessibilityBus = false; }),
         {U, U, U, W, W, W, W},
         Remedy::enableAccessibility,
         Remedy::none,
         Remedy::none},
        {"sway with XWayland",
         sway(true),
         {W, W, W, W, U, U, L},
         Remedy::none,
         Remedy::none,
         Remedy::bindInSwayConfig},
        {"sway without XWayland",
         sway(false),
         {W, W, W, W, U, U, L},
         Remedy::none,
         Remedy::none,
         Remedy::bindInSwayConfig},
        {"wlroots without data-control, with XWayland",
         with(sway(true), [](SessionFacts& f) { f.dataControl = false; }),
         {W, L, L, L, U, U, L},
         Remedy::chooseX11Session,
         Remedy::chooseX11Session,
         Remedy::bindInSwayConfig},
        {"wlroots without a virtual keyboard or XWayland",
         with(sway(false), [](SessionFacts& f) { f.virtualKeyboard = false; }),
         {W, U, L, W, U, U, L},
         Remedy::chooseX11Session,
         Remedy::none,
         Remedy::bindInSwayConfig},
        {"KWin with the GlobalShortcuts portal, remote interaction not allowed yet",
         kwin(true, true),
         {W, L, L, W, W, U, L},
         Remedy::allowRemoteInteraction,
         Remedy::none,
         Remedy::none},
        {"KWin with remote interaction allowed",
         allowed(kwin(true, true), KeyboardAccess::granted),
         {W, W, W, W, W, U, L},
         Remedy::none,
         Remedy::none,
         Remedy::none},
        {"KWin without the GlobalShortcuts portal or XWayland",
         kwin(false, false),
         {W, L, L, W, U, U, L},
         Remedy::allowRemoteInteraction,
         Remedy::none,
         Remedy::bindInKdeSettings},
        {"GNOME while the desktop asks",
         allowed(gnome(), KeyboardAccess::requesting),
         {W, L, L, W, U, U, L},
         Remedy::allowRemoteInteraction,
         Remedy::none,
         Remedy::bindInGnomeSettings},
        {"GNOME with remote interaction allowed",
         allowed(gnome(), KeyboardAccess::granted),
         {W, W, W, W, U, U, L},
         Remedy::none,
         Remedy::none,
         Remedy::bindInGnomeSettings},
        {"GNOME with remote interaction declined",
         allowed(gnome(), KeyboardAccess::refused),
         {W, U, L, W, U, U, L},
         Remedy::restartToAllowRemoteInteraction,
         Remedy::none,
         Remedy::bindInGnomeSettings},
        {"GNOME without the RemoteDesktop portal",
         with(gnome(), [](SessionFacts& f) { f.remoteDesktopPortal.reset(); }),
         {W, L, L, W, U, U, L},
         Remedy::chooseX11Session,
         Remedy::none,
         Remedy::bindInGnomeSettings},
        {"GNOME whose portal was still starting when probed, while the desktop asks",
         allowed(with(gnome(), [](SessionFacts& f) { f.remoteDesktopPortal.reset(); }),
                 KeyboardAccess::requesting),
         {W, L, L, W, U, U, L},
         Remedy::allowRemoteInteraction,
         Remedy::none,
         Remedy::bindInGnomeSettings},
        {"GNOME without the accessibility bus",
         with(gnome(), [](SessionFacts& f) { f.accessibilityBus = false; }),
         {U, U, U, W, U, U, L},
         Remedy::enableAccessibility,
         Remedy::none,
         Remedy::bindInGnomeSettings},
        {"another compositor: its XWayland bridge follows X11 windows only",
         with(gnome(), [](SessionFacts& f) { f.compositor = CompositorFamily::other; }),
         {W, L, L, L, U, U, L},
         Remedy::chooseX11Session,
         Remedy::chooseX11Session,
         Remedy::bindInDesktopSettings},
        {"no display",
         {.kind = SessionKind::unknown},
         {W, U, W, U, U, U, U},
         Remedy::runInGraphicalSession,
         Remedy::runInGraphicalSession,
         Remedy::runInGraphicalSession},
    };
    for (const SessionCase& c : cases) {
        // Labels every failure in this iteration with the row's name.
        SCOPED_TRACE(c.name);
        const CapabilityReport report = capabilityReport(c.facts);
        // ASSERT rather than EXPECT, so the indexed loop and the report[1], [3] and [4] reads
        // below never run past a short report.
        ASSERT_EQ(report.size(), allCases<Feature>().size());
        for (std::size_t i = 0; i < report.size(); ++i) {
            const FeatureCapability& item = report[i];
            // Adds the feature's raw name to the failure label, on top of the row name.
            SCOPED_TRACE(rawValue(item.feature));
            EXPECT_EQ(item.feature, allCases<Feature>()[i]) << "declared order";
            EXPECT_EQ(item.support, c.support[i]);
            EXPECT_FALSE(item.reason.empty()) << "every verdict says why";
            // Advice and remedy come together: the advice is empty exactly when the remedy is
            // none.
            EXPECT_EQ(item.advice.empty(), item.remedy == Remedy::none);
            if (item.support == Support::works) {
                EXPECT_EQ(item.remedy, Remedy::none) << "nothing to do about what works";
            }
        }
        EXPECT_EQ(report[1].remedy, c.paste);
        EXPECT_EQ(report[3].remedy, c.capture);
        EXPECT_EQ(report[4].remedy, c.shortcut);
        // everyFeatureWorks must agree with the row; in this table only plain X11 has every
        // feature working.
        EXPECT_EQ(everyFeatureWorks(report), c.support == allWork);
    }
}

// Whether the shortcut is bound in the sway config, in desktop settings or on an unknown
// compositor, the advice has to name the command to bind.
TEST(CapabilityReport, ShortcutAdviceNamesTheCommandToBind) {
    for (const SessionFacts& facts :
         {sway(true), kwin(false, true), gnome(),
          with(gnome(), [](SessionFacts& f) { f.compositor = CompositorFamily::unknown; })}) {
        // Index 4 is the global shortcut, which the assertion below confirms before the advice is
        // read.
        const FeatureCapability shortcut = capabilityReport(facts)[4];
        ASSERT_EQ(shortcut.feature, Feature::globalShortcut);
        SCOPED_TRACE(rawValue(shortcut.remedy));
        EXPECT_NE(shortcut.advice.find(smartPasteCommand), std::string::npos) << shortcut.advice;
    }
    // sway's line goes into its config as it stands.
    const std::string swayAdvice = capabilityReport(sway(false))[4].advice;
    // The match covers the whole line, modifier keys included, not just the command.
    EXPECT_NE(swayAdvice.find("bindsym Mod4+Shift+v exec penwright-cli app smart-paste"),
              std::string::npos)
        << swayAdvice;
}

// The shortcut reason names GlobalShortcuts only when KWin offers that portal, since only then
// does the portal decide the verdict.
TEST(CapabilityReport, PortalsAreNamedWhereTheyDecideTheVerdict) {
    const std::string offered = capabilityReport(kwin(true, true))[4].reason;
    const std::string absent = capabilityReport(kwin(false, true))[4].reason;
    EXPECT_NE(offered.find("GlobalShortcuts"), std::string::npos) << offered;
    EXPECT_EQ(absent.find("GlobalShortcuts"), std::string::npos) << absent;
    // Where the RemoteDesktop portal is the only way to type, the paste names it.
    EXPECT_NE(capabilityReport(gnome())[1].reason.find("RemoteDesktop"), std::string::npos);
    EXPECT_EQ(
        capabilityReport(with(gnome(), [](SessionFacts& f) { f.remoteDesktopPortal.reset(); }))[1]
            .reason.find("RemoteDesktop"),
        std::string::npos);
}

TEST(CapabilityReport, ThePortalsQuestionIsDescribedAsThisDesktopAsksIt) {
    // Version 1 keeps no grant: the question comes at every start.
    const std::string everyStart = capabilityReport(gnome())[1].reason;
    EXPECT_NE(everyStart.find("at every start"), std::string::npos) << everyStart;
    // Facts reporting portal version 2 must switch the wording to a grant that is kept.
    const std::string kept =
        capabilityReport(with(gnome(), [](SessionFacts& f) { f.remoteDesktopPortal = 2; }))[1]
            .reason;
    EXPECT_NE(kept.find("kept for later starts"), std::string::npos) << kept;
    // Before it is asked, the report says the question will come.
    const std::string ahead = capabilityReport(gnome())[1].reason;
    EXPECT_NE(ahead.find("asks when Penwright starts filling"), std::string::npos) << ahead;
    // Direct fills never depend on it, and the report says browsers are the ones that do.
    for (const KeyboardAccess access : {KeyboardAccess::requesting, KeyboardAccess::refused}) {
        const CapabilityReport report = capabilityReport(allowed(gnome(), access));
        EXPECT_EQ(report[0].support, Support::works);
        EXPECT_NE(report[1].reason.find("browsers cannot be filled"), std::string::npos)
            << report[1].reason;
        EXPECT_NE(report[2].reason.find("native GTK and Qt"), std::string::npos)
            << report[2].reason;
    }
}

// The line must name the session kind, the compositor family, the desktop name and whether
// XWayland runs, and it must mention a missing accessibility bus.
TEST(SessionFacts, TheSessionLineNamesKindCompositorAndXWayland) {
    EXPECT_EQ(sessionLine(x11()), "X11 session");
    const std::string swayLine = sessionLine(sway(true));
    for (const char* piece : {"Wayland", "wlroots", "sway", "XWayland running"}) {
        EXPECT_NE(swayLine.find(piece), std::string::npos) << piece;
    }
    EXPECT_NE(sessionLine(kwin(false, false)).find("no XWayland"), std::string::npos);
    EXPECT_NE(sessionLine(with(gnome(), [](SessionFacts& f) { f.accessibilityBus = false; }))
                  .find("no accessibility bus"),
              std::string::npos);
    // An unknown session kind must not be described as Wayland.
    EXPECT_EQ(sessionLine({.kind = SessionKind::unknown}).find("Wayland"), std::string::npos);
}

// Every case of each enum must map to a raw name that maps back to it; Feature and Support must
// also have non-empty display titles.
TEST(CapabilityReport, NamesRoundTrip) {
    for (Feature feature : allCases<Feature>()) {
        EXPECT_EQ(enumFromRawValue<Feature>(rawValue(feature)), feature);
        EXPECT_FALSE(featureTitle(feature).empty());
    }
    for (Support support : allCases<Support>()) {
        EXPECT_EQ(enumFromRawValue<Support>(rawValue(support)), support);
        EXPECT_FALSE(supportTitle(support).empty());
    }
    for (Remedy remedy : allCases<Remedy>()) {
        EXPECT_EQ(enumFromRawValue<Remedy>(rawValue(remedy)), remedy);
    }
    for (SessionKind kind : allCases<SessionKind>()) {
        EXPECT_EQ(enumFromRawValue<SessionKind>(rawValue(kind)), kind);
    }
    for (CompositorFamily family : allCases<CompositorFamily>()) {
        EXPECT_EQ(enumFromRawValue<CompositorFamily>(rawValue(family)), family);
    }
}

} // namespace
} // namespace penwright
