/*
 * Shows a small frameless toast after a fill, kept on top and never given the keyboard. Each
 * present() replaces the symbol, the message, the detail and both callbacks, shows Undo only for a
 * successful outcome, places the toast on the primary screen's work area and shows it. The Undo
 * button and an application-wide Ctrl+Z both go through runUndo() to the stored undo action. The
 * close button goes through runDismiss(), which hides the toast itself when no dismiss action was
 * given. Whether the window is translucent or cut by a mask is decided once at construction from
 * whether an X11 compositing manager is running.
 */
#include "ui/panels/FillToastPanel.hpp"

#include "app/PanelPlacement.hpp"
#include "ui/panels/WorkArea.hpp"
#include "ui/widgets/Icons.hpp"
#include "ui/widgets/PlatformTexts.hpp"
#include "ui/widgets/Styles.hpp"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>

namespace penwright::ui {
namespace {

// The same radius shapes the mask and the painted outline, so the cut edge and the drawn rim line
// up.
constexpr qreal cornerRadius = 14;
// Device-independent pixels: the label's fixed size and the pixmap drawn into it.
constexpr int symbolSize = 28;

// Both fill kinds count as success and get the check mark, the success tint and Undo; every other
// status gets the info symbol and no Undo.
bool isSuccess(FillStatus status) {
    return status == FillStatus::filled || status == FillStatus::filledForm;
}

// Whether see-through pixels are blended on this screen. Only X11 without a compositing manager
// says no (Xvfb, a bare window manager); offscreen and Wayland always blend.
bool hasCompositor() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) {
        return true;
    }
    Display* display = x11->display();
    // A compositing manager owns the per-screen selection `_NET_WM_CM_S<n>`; for default screen 0
    // the name ends in "S0".
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    // With `False` the atom is created if it does not exist yet; an owner of `None` means nothing
    // is compositing.
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

} // namespace

// A tool-tip window that does not accept focus keeps the keyboard in the application that was
// filled.
FillToastPanel::FillToastPanel(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Hiding or closing the toast never counts as the last window closing, so it cannot end the
    // application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    // Checked once: a compositor that starts or stops later is not noticed.
    composited_ = hasCompositor();
    // The size is fixed before the mask is built, since outline() reads the current rect().
    setFixedSize(toastWidth, toastHeight);
    if (composited_) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        // Cut to the rounded shape: the corners lose their blending, not their look.
        setMask(QRegion(outline().toFillPolygon().toPolygon()));
    }
    setAccessibleName(uiText("Penwright"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 12, 12);
    row->setSpacing(12);
    symbolLabel_ = new QLabel(this);
    symbolLabel_->setFixedSize(symbolSize, symbolSize);
    row->addWidget(symbolLabel_);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    message_ = new QLabel(this);
    QFont bold = message_->font();
    bold.setBold(true);
    message_->setFont(bold);
    detail_ = new QLabel(this);
    QFont caption = detail_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.9);
    detail_->setFont(caption);
    // The placeholder role draws the detail dimmer than the message.
    detail_->setForegroundRole(QPalette::PlaceholderText);
    // Long details are elided to the room left, never widen the toast.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    detail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The stretches above and below centre the two text lines vertically in the row.
    texts->addStretch(1);
    texts->addWidget(message_);
    texts->addWidget(detail_);
    texts->addStretch(1);
    // Stretch 1 gives the texts all the width left between the symbol and the buttons.
    row->addLayout(texts, 1);

    undoButton_ = new QPushButton(uiText("Undo"), this);
    undoButton_->setAccessibleName(uiText("Undo"));
    undoButton_->setToolTip(uiText("Undo (Command-Z)"));
    undoButton_->setFocusPolicy(Qt::NoFocus);
    undoButton_->setObjectName(QStringLiteral("toastUndo"));
    // The object name confines the style to this button; %1 becomes the accent colour's name.
    undoButton_->setStyleSheet(
        QStringLiteral(
            "QPushButton#toastUndo { border: 1px solid palette(mid); border-radius: 7px; "
            "padding: 4px 14px; background: palette(base); color: %1; "
            "font-weight: 600; }"
            "QPushButton#toastUndo:hover { border-color: %1; }"
            "QPushButton#toastUndo:pressed { background: palette(midlight); }")
            .arg(accentColor().name()));
    row->addWidget(undoButton_);
    connect(undoButton_, &QPushButton::clicked, this, [this] { runUndo(); });
    // The toast never has the keyboard: Ctrl+Z counts while any window of ours has it, and only
    // while the button is shown (a shortcut's owner must be visible).
    auto* undoShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), undoButton_);
    undoShortcut->setContext(Qt::ApplicationShortcut);
    // A click and the shortcut take the same path, so both see the same stored undo action.
    connect(undoShortcut, &QShortcut::activated, this, [this] { runUndo(); });

    closeButton_ = new QToolButton(this);
    closeButton_->setIcon(symbolIcon("xmark"));
    closeButton_->setIconSize(QSize(12, 12));
    closeButton_->setAutoRaise(true);
    closeButton_->setAccessibleName(uiText("Close"));
    closeButton_->setToolTip(uiText("Close"));
    closeButton_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(closeButton_);
    // The close button does not hide directly, so the controller can react to the dismissal.
    connect(closeButton_, &QToolButton::clicked, this, [this] { runDismiss(); });
}

FillToastPanel::~FillToastPanel() = default;

void FillToastPanel::present(const FillOutcome& outcome, std::function<void()> undo,
                             std::function<void()> dismiss) {
    // Callbacks from the previous present() are dropped here; only the latest outcome's actions
    // run.
    undo_ = std::move(undo);
    dismiss_ = std::move(dismiss);
    const bool success = isSuccess(outcome.status);
    symbol_ = success ? "checkmark.circle.fill" : "info.circle.fill";
    const QColor tint =
        success ? successColor() : translucent(palette().color(QPalette::Text), 0.5);
    symbolLabel_->setPixmap(symbolPixmap(symbol_, symbolSize, tint, devicePixelRatioF()));
    const QString message = uiText(penwright::message(outcome.status));
    message_->setText(message);
    message_->setAccessibleName(message);
    const QString detail = uiText(outcome.detail());
    detail_->setToolTip(detail);
    detail_->setAccessibleName(detail);
    // The button's visibility is set before the layout runs, so the detail's width reflects
    // whether Undo takes room.
    undoButton_->setVisible(success);
    // The layout is run now so detail_->width() is current before eliding; otherwise the width
    // from the last layout pass would be used.
    layout()->activate();
    // Only the shown text is shortened; the tooltip and accessible name keep the full detail.
    detail_->setText(detail_->fontMetrics().elidedText(detail, Qt::ElideRight, detail_->width()));

    // Placed before show() so the toast first appears at its final spot.
    place();
    show();
    raise();
}

// Only hides: the content and callbacks stay until the next present().
void FillToastPanel::dismiss() {
    hide();
}

void FillToastPanel::runUndo() {
    // The action may present the undo's own outcome, replacing the action being run.
    if (auto undo = undo_) {
        undo();
    }
}

void FillToastPanel::runDismiss() {
    // Copied for the same reason as in runUndo(); with no dismiss action the toast just hides.
    if (auto dismiss = dismiss_) {
        dismiss();
    } else {
        hide();
    }
}

void FillToastPanel::place() {
    // When no origin comes back, for example with no primary screen, the toast stays where it was.
    const auto origin = placement::toastOrigin(
        panels::workArea(QGuiApplication::primaryScreen()),
        placement::Size{static_cast<double>(toastWidth), static_cast<double>(toastHeight)});
    if (origin) {
        move(qRound(origin->x), qRound(origin->y));
    }
}

QPainterPath FillToastPanel::outline() const {
    QPainterPath shape;
    // The half-pixel inset puts a 1-pixel pen on pixel centres: for 370×76 the path runs from
    // (0.5, 0.5) to (369.5, 75.5).
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    return shape;
}

void FillToastPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline();
    const QRectF outer = shape.boundingRect();
    // With a compositor the fill is 96% opaque; without one it is fully opaque, since nothing
    // could blend it.
    painter.fillPath(shape,
                     translucent(palette().color(QPalette::Window), composited_ ? 0.96 : 1.0));
    // A soft rim stands in for the shadow the window system may not draw.
    painter.setPen(QPen(translucent(palette().color(QPalette::Shadow), 0.22), 1));
    painter.drawPath(shape);
    painter.setPen(QPen(translucent(palette().color(QPalette::Light), 0.5), 1));
    painter.drawRoundedRect(outer.adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
}

} // namespace penwright::ui
