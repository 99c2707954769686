/*
 * Implements the screenshot checks: the widget overload shows the widget, settles the event loop,
 * grabs it and passes the pixmap to the picture overload. That overload checks the picture, writes
 * it as PNG and records its file name in written_ or failed_, printing the reason for a failure to
 * standard error.
 */
#include "screenshots/ShotFolder.hpp"

#include <QApplication>
#include <QWidget>
#include <cstdio>

namespace penwright::screenshots {

void settle() {
    // Three rounds, because events handled in one round can post more, such as a layout that
    // requests a repaint.
    for (int round = 0; round < 3; ++round) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

void ShotFolder::save(const QString& name, QWidget* widget, QSize expected) {
    if (!widget->isVisible()) {
        widget->show();
    }
    settle();
    save(name, widget->grab(), expected);
}

void ShotFolder::save(const QString& name, const QPixmap& picture, QSize expected) {
    const QString file = name + QStringLiteral(".png");
    QString problem;
    if (picture.isNull()) {
        problem = QStringLiteral("nothing drawn");
    } else if (expected.isValid() && picture.deviceIndependentSize().toSize() != expected) {
        problem = QStringLiteral("%1x%2 instead of %3x%4")
                      .arg(picture.width())
                      .arg(picture.height())
                      .arg(expected.width())
                      .arg(expected.height());
    } else if (!picture.save(dir_.filePath(file), "PNG")) {
        problem = QStringLiteral("could not be written");
    }
    if (problem.isEmpty()) {
        written_.push_back(file);
    } else {
        failed_.push_back(file);
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(problem));
    }
}

} // namespace penwright::screenshots
