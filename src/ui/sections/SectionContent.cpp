/*
 * Builds a new content widget for each main-window section, parented to `parent`; Home gets none.
 */
#include "ui/sections/SectionContent.hpp"

#include "ui/sections/activity/ActivityView.hpp"
#include "ui/sections/clipboard/ClipboardLibraryView.hpp"
#include "ui/sections/learning/LearnedFieldsContent.hpp"
#include "ui/sections/profiles/ProfilesContent.hpp"
#include "ui/sections/security/SecurityContent.hpp"

namespace penwright::ui {
QWidget* makeSectionContent(ModelSignals& signals, AppSection section, QWidget* parent) {
    switch (section) {
    case AppSection::home:
        // Home returns null because its widget is made elsewhere.
        return nullptr;
    case AppSection::clipboard:
        // Clipboard and Pinned share one view type and differ only in their mode.
        return new ClipboardLibraryView(signals, ClipboardLibraryMode::recent, parent);
    case AppSection::pinned:
        return new ClipboardLibraryView(signals, ClipboardLibraryMode::pinned, parent);
    case AppSection::profiles:
        return new ProfilesContent(signals, parent);
    case AppSection::activity:
        return new ActivityView(signals, parent);
    case AppSection::learning:
        return new LearnedFieldsContent(signals, parent);
    case AppSection::security:
        return new SecurityContent(signals, parent);
    }
    // Reached only for a value outside the listed sections, such as a cast integer, and treated
    // like Home.
    return nullptr;
}

} // namespace penwright::ui
