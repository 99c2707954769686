#pragma once

namespace penwright {

// The optional direct-download updater. Without a configured release feed it stays inert:
// it never checks and never touches the network.
class UpdateController {
public:
    bool automaticChecksEnabled = true;

    // Checks the feed when one is configured and a check is due; inert without a feed.
    void checkForUpdatesIfNeeded() {}
};

} // namespace penwright
