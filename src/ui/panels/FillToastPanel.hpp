#pragma once

#include "app/FillToastController.hpp"

#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QPainterPath;
class QPushButton;
class QToolButton;

namespace penwright::ui {

// The confirmation after a fill: a small borderless panel at the top centre of the screen that
// never takes the keyboard from the application that was filled. One panel, its content
// replaced by each present(); hiding after a while is the controller's job.
class FillToastPanel final : public QWidget, public ToastPresenting {
    Q_OBJECT
public:
    static constexpr int toastWidth = 370;
    static constexpr int toastHeight = 76;

    explicit FillToastPanel(QWidget* parent = nullptr);
    ~FillToastPanel() override;

    void present(const FillOutcome& outcome, std::function<void()> undo,
                 std::function<void()> dismiss) override;
    void dismiss() override;

    // The symbol shown for the latest outcome.
    const std::string& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void runUndo();
    void runDismiss();
    void place();
    QPainterPath outline() const;

    QLabel* symbolLabel_;
    QLabel* message_;
    QLabel* detail_;
    QPushButton* undoButton_;
    QToolButton* closeButton_;
    std::string symbol_;
    std::function<void()> undo_;
    std::function<void()> dismiss_;
    // Without a compositor the corners cannot be see-through: the window is cut to its shape.
    bool composited_ = true;
};

} // namespace penwright::ui
