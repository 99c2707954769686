#include "store/CoreDumps.hpp"
#include "ui/shell/DBusService.hpp"
#include "ui/shell/PenwrightApp.hpp"
#include "ui/shell/ProcessRelauncher.hpp"

#include <QApplication>
#include <malloc.h>

int main(int argc, char** argv) {
    // The decrypted vault stays in memory for the program's life.
    penwright::disableCoreDumps();
    // Buffers of a vault's size (encoded, sealed, decrypted) go straight back to the system when
    // freed. glibc would otherwise raise this bound to the largest buffer freed so far and serve
    // the next ones from the heap, which a long-running program then keeps.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Penwright"));
    const QStringList arguments = QApplication::arguments();
    // A relaunched copy lets its predecessor save and let go first.
    penwright::ui::waitForPredecessor(arguments, 15);
    // A second launch brings the running Penwright forward instead.
    switch (penwright::ui::claimInstanceOrActivate()) {
    case penwright::ui::InstanceClaim::ours:
        break;
    case penwright::ui::InstanceClaim::activatedRunning:
        return 0;
    case penwright::ui::InstanceClaim::ownedByOtherUser:
        penwright::ui::reportNameOwnedByOtherUser();
        return 1;
    }
    return penwright::ui::PenwrightApp::run(penwright::ui::PenwrightApp::parse(arguments));
}
