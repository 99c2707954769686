/*
 * Sets up a scroll area as one section's screen: a page widget with a padded vertical column whose
 * first item is the section's header. The page and column are returned so the caller can add its
 * cards below the header.
 */
#include "ui/sections/ScrollingPage.hpp"

#include "ui/widgets/PageHeader.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QScrollArea>
#include <QVBoxLayout>

namespace penwright::ui {

ScrollingPage makeScrollingPage(QScrollArea& area, AppSection section) {
    const AppSectionInfo& about = info(section);
    area.setAccessibleName(uiText(about.title));
    area.setFrameShape(QFrame::NoFrame);
    // The page is resized to the area's width and scrolls once its content is taller than the
    // area.
    area.setWidgetResizable(true);
    auto* page = new QWidget(&area);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(16);
    column->addWidget(
        new PageHeader(about.headerTitle, about.headerSubtitle, about.systemImage, page));
    column->addSpacing(4);
    area.setWidget(page);
    return {page, column};
}

} // namespace penwright::ui
