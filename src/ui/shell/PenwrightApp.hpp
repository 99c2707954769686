#pragma once

#include <QStringList>
#include <memory>

namespace penwright::ui {

// The application shell: builds Penwright from the desktop's services and runs it. The one
// place where the real backends are chosen.
class PenwrightApp {
public:
    struct Options {
        bool startHidden = false; // launched at login: the tray only, unless onboarding is due
    };
    static Options parse(const QStringList& arguments);

    // Runs the application until it quits; the exit status. Needs the QApplication to exist.
    static int run(const Options& options);
};

} // namespace penwright::ui
