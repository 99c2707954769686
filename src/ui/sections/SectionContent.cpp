#include "ui/sections/SectionContent.hpp"

#include "ui/sections/activity/ActivityView.hpp"
#include "ui/sections/learning/LearnedFieldsContent.hpp"
#include "ui/sections/profiles/ProfilesContent.hpp"
#include "ui/sections/security/SecurityContent.hpp"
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
        return headerOnly(section, parent);
    case AppSection::pinned:
        return headerOnly(section, parent);
    case AppSection::profiles:
        return new ProfilesContent(signals, parent);
    case AppSection::activity:
        return new ActivityView(signals, parent);
    case AppSection::learning:
        return new LearnedFieldsContent(signals, parent);
    case AppSection::security:
        return new SecurityContent(signals, parent);
    }
    return nullptr;
}

} // namespace penwright::ui
