/*
 * Compares the wanted state with the desktop's record and calls the login-item interface only when
 * they differ; otherwise it succeeds without doing anything.
 */
#include "app/LaunchAtLoginController.hpp"

namespace penwright {

Expected<Done, std::string> LaunchAtLoginController::setEnabled(bool enabled) {
    const bool current = loginItems_.isEnabled();
    if (enabled && !current) {
        return loginItems_.registerLoginItem();
    }
    if (!enabled && current) {
        return loginItems_.unregisterLoginItem();
    }
    return Done{};
}

} // namespace penwright
