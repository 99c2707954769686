#include "ui/sections/learning/LearnedFieldsContent.hpp"

#include "ui/sections/learning/LocalMappingsCard.hpp"
#include "ui/sections/learning/TeachFieldCard.hpp"
#include "ui/shell/AppSection.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/PageHeader.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QVBoxLayout>

namespace penwright::ui {

LearnedFieldsContent::LearnedFieldsContent(ModelSignals& signals, QWidget* parent)
    : QScrollArea(parent) {
    const AppSectionInfo& about = info(AppSection::learning);
    setAccessibleName(uiText(about.title));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);

    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(16);
    column->addWidget(
        new PageHeader(about.headerTitle, about.headerSubtitle, about.systemImage, page));
    column->addSpacing(4);
    teach_ = new TeachFieldCard(signals, page);
    mappings_ = new LocalMappingsCard(signals, page);
    column->addWidget(teach_);
    column->addWidget(mappings_);
    column->addStretch(1);
    setWidget(page);

    connect(&signals, &ModelSignals::changed, this, [this](ModelChange change) {
        teach_->refresh();
        if (change == ModelChange::data) {
            mappings_->refresh();
        }
    });
}

} // namespace penwright::ui
