#pragma once

#include "platform/Workspace.hpp"
#include "platform/sim/SimElement.hpp"

#include <functional>
#include <memory>
#include <string>

namespace penwright::sim {

// A running application with one window.
class SimApplication {
public:
    SimApplication(RunningApplication info, std::function<std::int64_t()> nextToken);

    const RunningApplication& info() const { return info_; }
    ProcessId pid() const { return info_.processIdentifier; }

    // The application element and its (focused and main) window.
    const std::shared_ptr<SimElement>& element() const { return element_; }
    const std::shared_ptr<SimElement>& window() const { return window_; }
    // A window without focus: the scan then falls back to the main window.
    bool hasFocusedWindow = true;

    std::shared_ptr<SimElement> makeElement(ElementSpec attributes);

private:
    RunningApplication info_;
    std::function<std::int64_t()> nextToken_;
    std::shared_ptr<SimElement> element_;
    std::shared_ptr<SimElement> window_;
};

} // namespace penwright::sim
