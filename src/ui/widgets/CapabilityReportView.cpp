/*
 * Shows what the desktop session supports: a single line when every feature works, or else a
 * session line and one row per feature of capabilityReport(). All content lives in one body
 * widget, which rebuild() replaces whole whenever the shortcut's availability or the permissions
 * change. In the global shortcut's row, when the model can add a desktop shortcut, a button tries
 * that; on failure it fills a hidden note and shows it. shortcutNote_ points into the current body
 * and is cleared on each rebuild.
 */
#include "ui/widgets/CapabilityReportView.hpp"

#include "app/AppModel.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace penwright::ui {
namespace {

// The report's texts are written for Linux desktops already: they skip uiText, whose table
// would turn KDE's "System Settings" into "Settings".
QString text(std::string_view utf8) {
    // The length is passed explicitly, so the view need not end in a null byte.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

const char* symbolFor(Support support) {
    switch (support) {
    case Support::works:
        return "checkmark.circle.fill";
    case Support::limited:
        return "exclamationmark.triangle.fill";
    case Support::unavailable:
        // Unavailable, like any value not listed, ends at the return after the switch.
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

CapabilityReportView::CapabilityReportView(ModelSignals& signals, QWidget* parent)
    : QWidget(parent), signals_(signals) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The layout is set on this widget first, because rebuild adds the body through layout().
    rebuild();
    connect(&signals_, &ModelSignals::changed, this, [this](ModelChange change) {
        // The shortcut, and the desktop allowing our keyboard, change while Penwright runs.
        if (change == ModelChange::hotKeyAvailable || change == ModelChange::permissions) {
            rebuild();
        }
    });
}

void CapabilityReportView::rebuild() {
    // On the first call body_ is null and there is nothing to remove.
    if (body_ != nullptr) {
        // Hiding makes the old body vanish at once, while its deletion waits for the loop.
        body_->hide();
        body_->deleteLater(); // the click that led here may come from inside it
        // The note belonged to the old body. Clearing it keeps addShortcut from writing into a
        // widget about to be deleted. It is set again only if this rebuild builds a shortcut
        // button.
        shortcutNote_ = nullptr;
    }
    body_ = new QWidget(this);
    layout()->addWidget(body_);
    const SessionFacts& facts = signals_.model().session();
    const CapabilityReport report = capabilityReport(facts);
    everyFeatureWorks_ = penwright::everyFeatureWorks(report);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    if (everyFeatureWorks_) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* symbol = new SymbolLabel({}, 18, body_);
        symbol->setSymbol(symbolFor(Support::works), tintFor(Support::works));
        // The trailing space keeps the sentence right: "this X11 session" on X11, "this session"
        // elsewhere.
        const QString kind = facts.kind == SessionKind::x11 ? QStringLiteral("X11 ") : QString();
        auto* line = wrapping({}, body_);
        line->setAccessibleName(QStringLiteral("Desktop support"));
        setLabelValue(*line, QStringLiteral("Every feature works on this %1session.").arg(kind));
        row->addWidget(symbol, 0, Qt::AlignTop);
        row->addWidget(line, 1);
        column->addLayout(row);
        // The all-good case ends here, with no session line and no feature rows.
        return;
    }
    auto* session = wrapping({}, body_);
    styleSecondary(session);
    session->setAccessibleName(QStringLiteral("Desktop session"));
    setLabelValue(*session, text(sessionLine(facts)));
    column->addWidget(session);
    // One row per capability, in the report's order.
    for (const FeatureCapability& capability : report) {
        addFeature(body_, column, capability);
    }
}

void CapabilityReportView::addFeature(QWidget* body, QVBoxLayout* column,
                                      const FeatureCapability& capability) {
    // The feature title starts every accessible name in the row, e.g. "<title>: why", so screen
    // readers can tell the rows apart.
    const QString title = text(featureTitle(capability.feature));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* symbol = new SymbolLabel({}, 18, body);
    symbol->setSymbol(symbolFor(capability.support), tintFor(capability.support));
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QHBoxLayout;
    auto* name = new QLabel(title, body);
    QFont semibold = name->font();
    semibold.setWeight(QFont::DemiBold);
    name->setFont(semibold);
    auto* status = new QLabel(body);
    // The status word takes the same tint as the symbol.
    status->setStyleSheet(QStringLiteral("color: %1;").arg(tintFor(capability.support).name()));
    status->setAccessibleName(title);
    setLabelValue(*status, text(supportTitle(capability.support)));
    heading->addWidget(name);
    heading->addStretch(1);
    heading->addWidget(status);
    texts->addLayout(heading);

    auto* reason = wrapping(text(capability.reason), body);
    styleCaption(reason);
    reason->setAccessibleName(title + QStringLiteral(": why"));
    // The full reason is repeated as the description, so screen readers read it after the name.
    reason->setAccessibleDescription(reason->text());
    texts->addWidget(reason);
    if (!capability.advice.empty()) {
        auto* advice = wrapping({}, body);
        // The advice can be selected, so its text can be copied.
        advice->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        advice->setAccessibleName(title + QStringLiteral(": what to do"));
        setLabelValue(*advice, text(capability.advice));
        texts->addWidget(advice);
    }
    // The button appears only in the global shortcut's row, and only when the model says it can
    // add one.
    if (capability.feature == Feature::globalShortcut && signals_.model().canAddDesktopShortcut()) {
        auto* add = new QPushButton(QStringLiteral("Add Shortcut"), body);
        add->setAccessibleName(add->text());
        add->setToolTip(QStringLiteral("Adds Super+Shift+V to the desktop's custom keyboard "
                                       "shortcuts, running ") +
                        text(smartPasteCommand));
        auto* buttonRow = new QHBoxLayout;
        buttonRow->addWidget(add);
        buttonRow->addStretch(1);
        texts->addSpacing(4);
        texts->addLayout(buttonRow);
        shortcutNote_ = wrapping({}, body);
        styleCaption(shortcutNote_);
        shortcutNote_->setAccessibleName(title + QStringLiteral(": not added"));
        // Stays hidden until addShortcut has a failure to report.
        shortcutNote_->hide();
        texts->addWidget(shortcutNote_);
        connect(add, &QPushButton::clicked, this, [this] { addShortcut(); });
    }
    row->addLayout(texts, 1);
    column->addLayout(row);
}

void CapabilityReportView::addShortcut() {
    const auto outcome = signals_.model().addDesktopShortcut();
    // Added: the model's change rebuilt the report, which now says the shortcut works.
    if (outcome == DesktopShortcutAdding::Outcome::added || shortcutNote_ == nullptr) {
        return;
    }
    // keysTaken gets its own text, and every other outcome that isn't added gets the general one.
    setLabelValue(*shortcutNote_,
                  outcome == DesktopShortcutAdding::Outcome::keysTaken
                      ? QStringLiteral("Another custom shortcut already uses Super+Shift+V: add "
                                       "one with other keys, as above.")
                      : QStringLiteral("The desktop's settings did not take the shortcut: add "
                                       "it as above."));
    shortcutNote_->show();
}

} // namespace penwright::ui
