#include "ui/widgets/CapabilityReportView.hpp"

#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace penwright::ui {
namespace {

// The report's texts are written for Linux desktops already: they skip uiText, whose table
// would turn KDE's "System Settings" into "Settings".
QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

const char* symbolFor(Support support) {
    switch (support) {
    case Support::works:
        return "checkmark.circle.fill";
    case Support::limited:
        return "exclamationmark.triangle.fill";
    case Support::unavailable:
        break;
    }
    return "minus.circle";
}

QColor tintFor(Support support) {
    switch (support) {
    case Support::works:
        return successColor();
    case Support::limited:
        return attentionColor();
    case Support::unavailable:
        break;
    }
    return errorColor();
}

QLabel* wrapping(const QString& content, QWidget* parent) {
    auto* label = new QLabel(content, parent);
    label->setTextFormat(Qt::PlainText); // the desktop's name comes from the environment
    label->setWordWrap(true);
    return label;
}

} // namespace

CapabilityReportView::CapabilityReportView(const SessionFacts& facts, QWidget* parent)
    : QWidget(parent) {
    const CapabilityReport report = capabilityReport(facts);
    everyFeatureWorks_ = penwright::everyFeatureWorks(report);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    if (everyFeatureWorks_) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* symbol = new SymbolLabel({}, 18, this);
        symbol->setSymbol(symbolFor(Support::works), tintFor(Support::works));
        const QString kind = facts.kind == SessionKind::x11 ? QStringLiteral("X11 ") : QString();
        auto* line = wrapping({}, this);
        line->setAccessibleName(QStringLiteral("Desktop support"));
        setLabelValue(*line, QStringLiteral("Every feature works on this %1session.").arg(kind));
        row->addWidget(symbol, 0, Qt::AlignTop);
        row->addWidget(line, 1);
        column->addLayout(row);
        return;
    }
    auto* session = wrapping({}, this);
    styleSecondary(session);
    session->setAccessibleName(QStringLiteral("Desktop session"));
    setLabelValue(*session, text(sessionLine(facts)));
    column->addWidget(session);
    for (const FeatureCapability& capability : report) {
        addFeature(capability);
    }
}

void CapabilityReportView::addFeature(const FeatureCapability& capability) {
    const QString title = text(featureTitle(capability.feature));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* symbol = new SymbolLabel({}, 18, this);
    symbol->setSymbol(symbolFor(capability.support), tintFor(capability.support));
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QHBoxLayout;
    auto* name = new QLabel(title, this);
    QFont semibold = name->font();
    semibold.setWeight(QFont::DemiBold);
    name->setFont(semibold);
    auto* status = new QLabel(this);
    status->setStyleSheet(QStringLiteral("color: %1;").arg(tintFor(capability.support).name()));
    status->setAccessibleName(title);
    setLabelValue(*status, text(supportTitle(capability.support)));
    heading->addWidget(name);
    heading->addStretch(1);
    heading->addWidget(status);
    texts->addLayout(heading);

    auto* reason = wrapping(text(capability.reason), this);
    styleCaption(reason);
    reason->setAccessibleName(title + QStringLiteral(": why"));
    reason->setAccessibleDescription(reason->text());
    texts->addWidget(reason);
    if (!capability.advice.empty()) {
        auto* advice = wrapping({}, this);
        advice->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        advice->setAccessibleName(title + QStringLiteral(": what to do"));
        setLabelValue(*advice, text(capability.advice));
        texts->addWidget(advice);
    }
    row->addLayout(texts, 1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

} // namespace penwright::ui
