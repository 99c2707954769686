#pragma once

#include <QFrame>

class QVBoxLayout;

namespace penwright::ui {

// A rounded, padded panel that groups related content; add children to `content()`.
class Card final : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr);
    QVBoxLayout* content() const { return content_; }

private:
    QVBoxLayout* content_;
};

} // namespace penwright::ui
