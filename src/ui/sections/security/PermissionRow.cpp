/*
 * Builds one permission row and switches which of its controls show. The constructor lays out the
 * symbol, the title and detail, a status label, a Request button and, only when a relaunch
 * callback is given, a Quit & Relaunch button. setState and setUnavailable then show either the
 * status or the Request button, and symbol and status read back what is shown.
 */
#include "ui/sections/security/PermissionRow.hpp"

#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PermissionBadge.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace penwright::ui {

PermissionRow::PermissionRow(std::string_view title, std::string_view detail,
                             std::function<void()> request, std::function<void()> relaunch,
                             QWidget* parent)
    : QWidget(parent), title_(title), symbol_(new SymbolLabel({}, 20, this)),
      status_(new QLabel(this)), request_(new QPushButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* titleLabel = new QLabel(uiText(title), this);
    QFont semibold = titleLabel->font();
    semibold.setWeight(QFont::DemiBold);
    titleLabel->setFont(semibold);
    auto* detailLabel = new QLabel(uiText(detail), this);
    detailLabel->setWordWrap(true);
    styleCaption(detailLabel);
    texts->addWidget(titleLabel);
    texts->addWidget(detailLabel);
    row->addLayout(texts, 1);

    status_->setAccessibleName(uiText(title));
    row->addWidget(status_, 0, Qt::AlignVCenter);
    // Three rows say "Request": each name says which permission it asks for.
    setButtonTitle(request_, "Request");
    request_->setAccessibleName(uiText(title) + QStringLiteral(": ") + uiText("Request"));
    styleBordered(request_);
    // The callback is moved into the connection and runs on each click.
    connect(request_, &QPushButton::clicked, this, std::move(request));
    row->addWidget(request_, 0, Qt::AlignVCenter);
    // An empty relaunch function leaves relaunch_ null, which setState and setUnavailable check
    // before using it.
    if (relaunch) {
        relaunch_ = new QPushButton(this);
        setButtonTitle(relaunch_, "Quit & Relaunch");
        styleProminent(relaunch_);
        connect(relaunch_, &QPushButton::clicked, this, std::move(relaunch));
        row->addWidget(relaunch_, 0, Qt::AlignVCenter);
    }
    setAccessibleName(uiText(title) + QStringLiteral(" permission"));
}

void PermissionRow::setState(PermissionState state, bool isReady) {
    const bool granted = isGranted(state);
    // Grey unless granted; granted and ready takes the success colour, granted but not ready the
    // attention colour.
    QColor tint = palette().color(QPalette::PlaceholderText);
    if (granted) {
        tint = isReady ? successColor() : attentionColor();
    }
    symbol_->setSymbol(PermissionBadge::symbolFor(state, "circle.dashed", isReady), tint);
    setLabelValue(*status_,
                  granted ? uiText(PermissionBadge::captionFor(state, isReady)) : QString());
    // The status text takes the same tint as the symbol, through a style sheet.
    status_->setStyleSheet(QStringLiteral("color: %1;").arg(tint.name()));
    status_->setVisible(granted);
    request_->setVisible(!granted);
    if (relaunch_ != nullptr) {
        // Quit & Relaunch shows only for a grant that is not ready yet.
        relaunch_->setVisible(granted && !isReady);
    }
}

void PermissionRow::setUnavailable() {
    const QColor tint = palette().color(QPalette::PlaceholderText);
    symbol_->setSymbol("minus.circle", tint);
    setLabelValue(*status_, uiText("Not available on this desktop"));
    status_->setStyleSheet(QStringLiteral("color: %1;").arg(tint.name()));
    status_->setVisible(true);
    request_->setVisible(false);
    if (relaunch_ != nullptr) {
        relaunch_->setVisible(false);
    }
}

const std::string& PermissionRow::symbol() const {
    return symbol_->symbol();
}

QString PermissionRow::status() const {
    // isVisibleTo ignores whether the row itself is shown, so a hidden row still reports its
    // status; a hidden status label reads as empty.
    return status_->isVisibleTo(this) ? status_->text() : QString();
}

} // namespace penwright::ui
