// The floor Qt itself costs at idle: a Widgets application with a hidden window and a tray icon
// on the GLib loop, doing nothing. bench/idle_cost.sh runs it beside Penwright and measures both
// the same way. With `--tick SECONDS` it also wakes that often for nothing: the floor of a
// program that must look at the desktop periodically.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Idle anchor"));
    window.resize(640, 480);
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkGray);
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setToolTip(QStringLiteral("Idle anchor"));
    tray.show();
    QTimer tick;
    const QStringList arguments = QApplication::arguments();
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--tick"));
        at >= 0 && at + 1 < arguments.size()) {
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start(static_cast<int>(arguments[at + 1].toDouble() * 1000));
    }
    return QApplication::exec();
}
