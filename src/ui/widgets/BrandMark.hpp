#pragma once

#include <QWidget>

namespace penwright::ui {

// The application's mark, a square of `size` pixels.
class BrandMark final : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(int size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
};

} // namespace penwright::ui
