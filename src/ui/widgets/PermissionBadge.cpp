/*
 * Draws one permission's badge and keeps it current. The constructor builds the frame, a symbol
 * and a title over a caption, then passes the initial state to setState, the same path later
 * updates take. The static symbolFor and captionFor decide what the badge shows, so those choices
 * can be checked without building a widget.
 */
#include "ui/widgets/PermissionBadge.hpp"

#include "ui/widgets/LabelValue.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"
#include "ui/widgets/SymbolLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace penwright::ui {

PermissionBadge::PermissionBadge(std::string_view title, PermissionState state,
                                 std::string_view systemImage, bool isReady, QWidget* parent)
    : QFrame(parent), systemImage_(systemImage), symbol_(new SymbolLabel(systemImage, 22, this)),
      caption_(new QLabel(this)) {
    setObjectName(QStringLiteral("permissionBadge"));
    setStyleSheet(QStringLiteral("QFrame#permissionBadge { background: palette(window); "
                                 "border: 1px solid palette(midlight); border-radius: 8px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 14, 8);
    row->setSpacing(9);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* titleLabel = new QLabel(uiText(title), this);
    QFont semibold = titleLabel->font();
    semibold.setPointSizeF(semibold.pointSizeF() * 0.9);
    semibold.setWeight(QFont::DemiBold);
    titleLabel->setFont(semibold);
    styleCaption(caption_);
    // The state is what a screen reader asks the badge for; the title names it.
    caption_->setAccessibleName(uiText(title));
    // The frame is announced as the title followed by " permission", while the caption's own
    // accessible name is the bare title.
    setAccessibleName(uiText(title) + QStringLiteral(" permission"));
    texts->addWidget(titleLabel);
    texts->addWidget(caption_);
    row->addLayout(texts);
    setState(state, isReady);
}

std::string_view PermissionBadge::symbolFor(PermissionState state, std::string_view systemImage,
                                            bool isReady) {
    if (!isGranted(state)) {
        return systemImage;
    }
    // A granted state splits on isReady: ready shows a check, not yet ready shows the circular
    // arrow that goes with the "Relaunch required" caption.
    return isReady ? "checkmark.circle.fill" : "arrow.clockwise.circle.fill";
}

std::string_view PermissionBadge::captionFor(PermissionState state, bool isReady) {
    return isGranted(state) && !isReady ? "Relaunch required" : rawValue(state);
}

void PermissionBadge::setState(PermissionState state, bool isReady) {
    // Badges not granted stay in the quiet placeholder colour; granted ones take successColor when
    // ready and attentionColor while a relaunch is needed.
    QColor tint = palette().color(QPalette::PlaceholderText);
    if (isGranted(state)) {
        tint = isReady ? successColor() : attentionColor();
    }
    symbol_->setSymbol(symbolFor(state, systemImage_, isReady), tint);
    // setLabelValue skips unchanged text, so repeated setState calls with the same state send
    // screen readers nothing new.
    setLabelValue(*caption_, uiText(captionFor(state, isReady)));
}

const std::string& PermissionBadge::symbol() const {
    return symbol_->symbol();
}

QString PermissionBadge::caption() const {
    return caption_->text();
}

} // namespace penwright::ui
