/*
 * Turns an UpdateState into its display text, chosen by kind; only the downloading, ready and
 * failed texts use the state's other fields.
 */
#include "update/UpdateState.hpp"

namespace penwright {

std::string UpdateState::description() const {
    switch (kind) {
    case Kind::downloading:
        // Progress is a fraction truncated to a whole percent: 0.5 shows "50%", 0.999 shows "99%".
        return "Downloading update (" + std::to_string(static_cast<long long>(progress * 100)) +
               "%)\u2026";
    case Kind::ready:
        return "Update ready: Penwright " + update->version + " (" + update->build + ")";
    case Kind::failed:
        return message;
    case Kind::idle:
        return "No update in progress";
    case Kind::checking:
        return "Checking for updates\u2026";
    case Kind::verifying:
        return "Verifying update signature\u2026";
    case Kind::installing:
        return "Installing update\u2026";
    case Kind::installed:
        return "Update installed; relaunching\u2026";
    }
    return {};
}

} // namespace penwright
