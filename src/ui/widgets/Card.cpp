#include "ui/widgets/Card.hpp"

#include <QVBoxLayout>

namespace penwright::ui {

Card::Card(QWidget* parent) : QFrame(parent), content_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("card"));
    // Drawn from the palette, so dark themes get a dark card.
    setStyleSheet(QStringLiteral("QFrame#card { background: palette(base); border: 1px solid "
                                 "palette(midlight); border-radius: 10px; }"));
    content_->setContentsMargins(16, 14, 16, 14);
    content_->setSpacing(10);
}

} // namespace penwright::ui
