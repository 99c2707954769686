#pragma once

#include "update/UpdateConfiguration.hpp"

#include <filesystem>
#include <functional>
#include <memory>

namespace penwright::ui {

// The updater of this program: its build's release identity and key, the process's environment,
// its files under `dataDirectory`, and the real tools.
UpdateSetup releaseUpdates(std::shared_ptr<BackgroundWorking> worker,
                           std::function<void()> terminate,
                           const std::filesystem::path& dataDirectory);

} // namespace penwright::ui
