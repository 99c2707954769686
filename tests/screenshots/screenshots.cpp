// Renders the desktop program's windows and panels to PNG files over the application model on
// the simulated desktop, with made-up demo data, so the interface can be looked at without a
// display: `penwright_screenshots [folder]` (default: <build>/screenshots).

#include "screenshots/ShotFolder.hpp"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    // The same pictures on every machine: Qt's own rendering, no window system.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString target =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(PENWRIGHT_SCREENSHOTS_DIR);
    if (!QDir().mkpath(target)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(target));
        return 2;
    }

    penwright::screenshots::ShotFolder folder{QDir(target)};
    penwright::screenshots::renderMainWindow(folder);
    penwright::screenshots::renderOnboarding(folder);
    penwright::screenshots::renderPanels(folder);
    penwright::screenshots::renderSettings(folder);
    penwright::screenshots::renderProfiles(folder);
    penwright::screenshots::renderSections(folder);
    penwright::screenshots::renderClipboard(folder);

    std::printf("%lld pictures in %s\n", static_cast<long long>(folder.written().size()),
                qPrintable(QDir(target).absolutePath()));
    return folder.failed().isEmpty() ? 0 : 1;
}
