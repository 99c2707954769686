#pragma once

#include <array>
#include <string_view>

namespace penwright::ui {

// The main window's sections, in sidebar order.
enum class AppSection { home, clipboard, pinned, profiles, activity, learning, security };

struct AppSectionInfo {
    AppSection section;
    std::string_view title; // also the sidebar row's accessible name
    std::string_view systemImage;
    // The page header of the section's screen.
    std::string_view headerTitle;
    std::string_view headerSubtitle;
    // The vault gate's title for sections that show the private archive; empty: never gated.
    std::string_view gateTitle;
};

const std::array<AppSectionInfo, 7>& appSections();
const AppSectionInfo& info(AppSection section);

} // namespace penwright::ui
