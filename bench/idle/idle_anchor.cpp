// The floor Qt itself costs at idle: a Widgets application with a hidden window and a tray icon
// on the GLib loop, doing nothing. bench/idle_cost.sh runs it beside Penwright and measures both
// the same way.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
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
    return QApplication::exec();
}
