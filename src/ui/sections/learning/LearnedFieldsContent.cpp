/*
 * Lays out the learning section as a scrolling page with the teach card above the local mappings
 * card and a stretch below them. On every model change the teach card refreshes; the mappings
 * card, which reads only the stored mappings, refreshes on data changes alone.
 */
#include "ui/sections/learning/LearnedFieldsContent.hpp"

#include "ui/sections/ScrollingPage.hpp"
#include "ui/sections/learning/LocalMappingsCard.hpp"
#include "ui/sections/learning/TeachFieldCard.hpp"
#include "ui/shell/AppSection.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/PlatformTexts.hpp"

#include <QVBoxLayout>

namespace penwright::ui {

LearnedFieldsContent::LearnedFieldsContent(ModelSignals& signals, QWidget* parent)
    : QScrollArea(parent) {
    const ScrollingPage screen = makeScrollingPage(*this, AppSection::learning);
    QWidget* page = screen.page;
    QVBoxLayout* column = screen.column;
    teach_ = new TeachFieldCard(signals, page);
    mappings_ = new LocalMappingsCard(signals, page);
    column->addWidget(teach_);
    column->addWidget(mappings_);
    column->addStretch(1);

    // Session and other changes still reach the teach card.
    connect(&signals, &ModelSignals::changed, this, [this](ModelChange change) {
        teach_->refresh();
        if (change == ModelChange::data) {
            mappings_->refresh();
        }
    });
}

} // namespace penwright::ui
