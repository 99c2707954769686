#include "ui/sections/SectionContent.hpp"

#include "ui/sections/clipboard/ClipboardLibraryView.hpp"
#include "ui/widgets/PageHeader.hpp"

#include <QVBoxLayout>
#include <QWidget>

namespace penwright::ui {
namespace {

// The section's header alone, for screens still to be built.
QWidget* headerOnly(AppSection section, QWidget* parent) {
    const AppSectionInfo& about = info(section);
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(28, 24, 28, 24);
    column->addWidget(
        new PageHeader(about.headerTitle, about.headerSubtitle, about.systemImage, page));
    column->addStretch(1);
    return page;
}

} // namespace

QWidget* makeSectionContent(ModelSignals& signals, AppSection section, QWidget* parent) {
    switch (section) {
    case AppSection::home:
        return nullptr;
    case AppSection::clipboard:
        return new ClipboardLibraryView(signals, ClipboardLibraryMode::recent, parent);
    case AppSection::pinned:
        return new ClipboardLibraryView(signals, ClipboardLibraryMode::pinned, parent);
    case AppSection::profiles:
        return headerOnly(section, parent);
    case AppSection::activity:
        return headerOnly(section, parent);
    case AppSection::learning:
        return headerOnly(section, parent);
    case AppSection::security:
        return headerOnly(section, parent);
    }
    return nullptr;
}

} // namespace penwright::ui
