/*
 * Keeps one static table with a row per AppSection, in enum order. Each row gives the section's
 * sidebar title, icon name, page header and gate title. info looks a section up by its enum value.
 */
#include "ui/shell/AppSection.hpp"

namespace penwright::ui {

const std::array<AppSectionInfo, 7>& appSections() {
    // Home and security have an empty gate title, so they are never gated; home also has no header
    // subtitle.
    static const std::array<AppSectionInfo, 7> sections{{
        {AppSection::home, "Home", "house", "Ready when you are", "", ""},
        {AppSection::clipboard, "Smart Clipboard", "clipboard", "Smart Clipboard",
         "Local rich-text history, structured extraction, and temporary records.",
         "Unlock Smart Clipboard"},
        {AppSection::pinned, "Pinned Library", "pin", "Pinned Library",
         "Reusable values that survive retention cleanup and participate in matching.",
         "Unlock Pinned Library"},
        {AppSection::profiles, "Profile Vault", "person.crop.rectangle.stack", "Profile Vault",
         "Canonical Personal and Work values. Exactly one profile is globally active.",
         "Unlock Profile Vault"},
        {AppSection::activity, "Activity", "clock.arrow.circlepath", "Activity",
         "A short encrypted receipt trail. Values themselves are never written into activity "
         "records.",
         "Unlock Activity History"},
        {AppSection::learning, "Learned Fields", "point.3.connected.trianglepath.dotted",
         "Learned Fields",
         "Teach unclear labels locally. Mappings are inspectable, app-scoped when possible, and "
         "resettable.",
         "Unlock Learned Fields"},
        {AppSection::security, "Security", "lock.shield", "Security & privacy",
         "Your identity, history, and screen context stay on this Mac.", ""},
    }};
    return sections;
}

const AppSectionInfo& info(AppSection section) {
    // Indexing by the enum's underlying value holds only while the rows follow the enumerators'
    // order: home is 0 and security is 6, the seventh row.
    return appSections()[static_cast<std::size_t>(section)];
}

} // namespace penwright::ui
