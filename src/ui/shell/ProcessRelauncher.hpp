#pragma once

#include "app/ApplicationRelaunching.hpp"

#include <QString>
#include <QStringList>

namespace penwright::ui {

// Relaunching: a new copy of this program is started with `--after-process <our pid>`, so it
// waits for this one to quit (and let go of the data folder's lock and the bus name) before it
// takes over; then this one quits the normal way, saving on the way out.
class ProcessRelauncher final : public ApplicationRelaunching {
public:
    static constexpr const char* afterProcessOption = "--after-process";

    explicit ProcessRelauncher(QString program, QStringList arguments = {})
        : program_(std::move(program)), arguments_(std::move(arguments)) {}

    void launchNewInstance(std::function<void(std::optional<std::string>)> done) override;
    void terminate() override;

private:
    QString program_;
    QStringList arguments_;
};

// When the command line names a process to wait for (a relaunch), waits until it has ended,
// at most `timeoutSeconds`; true when it ended (or none was named).
bool waitForPredecessor(const QStringList& arguments, double timeoutSeconds);

} // namespace penwright::ui
