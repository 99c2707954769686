/*
 * Wraps a CapabilityReportView in a card and adds the "This desktop" heading only when the report
 * says some feature does not work. The check runs once, in the constructor, so the heading is not
 * added or removed later.
 */
#include "ui/sections/security/DesktopSupportCard.hpp"

#include "ui/sections/security/CardHeading.hpp"
#include "ui/widgets/CapabilityReportView.hpp"
#include "ui/widgets/Card.hpp"
#include "ui/widgets/Styles.hpp"

#include <QVBoxLayout>

namespace penwright::ui {

DesktopSupportCard::DesktopSupportCard(ModelSignals& signals, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(this);
    outer->addWidget(card);
    auto* report = new CapabilityReportView(signals, card);
    if (!report->everyFeatureWorks()) {
        card->content()->addLayout(cardHeading("This desktop", "macwindow", brandColor(), card));
    }
    card->content()->addWidget(report);
}

} // namespace penwright::ui
