#include "ui/shell/DBusService.hpp"
#include "ui/shell/PenwrightApp.hpp"
#include "ui/shell/ProcessRelauncher.hpp"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Penwright"));
    const QStringList arguments = QApplication::arguments();
    // A relaunched copy lets its predecessor save and let go first.
    penwright::ui::waitForPredecessor(arguments, 15);
    // A second launch brings the running Penwright forward instead.
    if (!penwright::ui::claimInstanceOrActivate()) {
        return 0;
    }
    return penwright::ui::PenwrightApp::run(penwright::ui::PenwrightApp::parse(arguments));
}
