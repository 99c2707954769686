/*
 * Shows a lock page or a section's content in a stacked layout, depending on whether the session
 * authenticator is unlocked. refresh() picks the page and shows the last unlock error; it runs at
 * construction and on every ModelSignals::changed. The unlock button only asks the model to
 * unlock; the page changes when the model later signals a change.
 */
#include "ui/sections/VaultGate.hpp"

#include "app/AppModel.hpp"
#include "ui/shell/ModelSignals.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace penwright::ui {

// `signals` is held by reference and must outlive the gate; `content` becomes a page of the
// stacked layout.
VaultGate::VaultGate(ModelSignals& signals, std::string_view title, QWidget* content,
                     QWidget* parent)
    : QWidget(parent), signals_(signals), pages_(new QStackedLayout(this)),
      gate_(new QWidget(this)), content_(content), error_(new QLabel(gate_)) {
    auto* column = new QVBoxLayout(gate_);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(12);
    column->addStretch(1);
    auto* symbol = new QLabel(gate_);
    symbol->setPixmap(
        symbolPixmap("lock.square.stack.fill", 56, brandColor(), symbol->devicePixelRatioF()));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* heading = new QLabel(uiText(title), gate_);
    styleHeadline(heading);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    auto* explanation =
        new QLabel(uiText("Authenticate once to view or edit the private archive. It locks again "
                          "when your Mac sleeps or your session changes."),
                   gate_);
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignHCenter);
    explanation->setMaximumWidth(460);
    styleSecondary(explanation);
    column->addWidget(explanation, 0, Qt::AlignHCenter);
    auto* unlock = new QPushButton(gate_);
    setButtonTitle(unlock, "Unlock with Mac Authentication");
    styleProminent(unlock);
    AppModel& model = signals.model();
    // The model is captured by reference; a click starts unlocking, and the page switch comes
    // later through refresh().
    connect(unlock, &QPushButton::clicked, this, [&model] { model.unlockPrivateArchive(); });
    column->addWidget(unlock, 0, Qt::AlignHCenter);
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignHCenter);
    error_->setAccessibleName(QStringLiteral("Unlock error"));
    styleCaption(error_);
    // The error colour is set on top of the caption style so that it wins.
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(errorColor().name()));
    column->addWidget(error_, 0, Qt::AlignHCenter);
    column->addStretch(2);
    gate_->setAccessibleName(uiText(title));

    pages_->addWidget(gate_);
    // The lock page is added first and the content second; refresh() picks between them.
    pages_->addWidget(content_);
    connect(&signals, &ModelSignals::changed, this, [this] { refresh(); });
    // Run once now so the right page shows before any change signal arrives.
    refresh();
}

bool VaultGate::showsContent() const {
    return pages_->currentWidget() == content_;
}

void VaultGate::refresh() {
    const SessionAuthenticator& session = signals_.model().authenticator();
    pages_->setCurrentWidget(session.isUnlocked() ? content_ : gate_);
    const auto& error = session.lastError();
    // With no error the label is cleared and then hidden.
    setLabelValue(*error_, error ? uiText(*error) : QString());
    error_->setVisible(error.has_value());
}

} // namespace penwright::ui
