#pragma once

#include "model/AppData.hpp"
#include "store/SecureAppDataStore.hpp"
#include "update/BackgroundWorking.hpp"

#include <functional>
#include <memory>

namespace penwright {

// Saves the vault without holding up the main loop. A save starts on the main loop with a
// snapshot of the data and the key (the keyring is asked there, never from a worker); encoding,
// sealing and the durable write run on the worker. Saves asked for while one is writing are
// coalesced: when it ends, one more write starts with the data as they are then. Without a
// worker every save is written at once on the calling thread.
//
// Every method runs on the main loop, and so does every call of the hooks.
class VaultSaver {
public:
    using Result = Expected<Done, VaultError>;
    struct Hooks {
        // The data as they are now; asked once as each write starts (a worker gets a copy).
        std::function<const AppData&()> data;
        // Each write's outcome, or the failure of its key.
        std::function<void(const Result&)> finished;
    };

    // `store` and `worker` outlive the saver.
    VaultSaver(const SecureAppDataStore& store, std::shared_ptr<BackgroundWorking> worker,
               Hooks hooks);
    // Finishes the write in progress (no job outlives the store it writes to); a save still
    // pending is dropped: call flush() first to keep it.
    ~VaultSaver();
    VaultSaver(const VaultSaver&) = delete;
    VaultSaver& operator=(const VaultSaver&) = delete;

    // Starts a write, or marks one due after the write in progress.
    void requestSave();
    bool isWriting() const { return current_ != nullptr; }
    bool hasPendingSave() const { return pending_; }

    // Waits for the write in progress, then writes a pending save on this thread: when it
    // returns the newest data asked for are on disk (or their failure was reported).
    void flush();
    // Drops a pending save and waits for the write in progress: nothing is written afterwards
    // until the next requestSave() (erasing the vault must not be undone by a late write).
    void cancelPending();

    class Write; // one snapshot on its way to disk; shared with the worker's job

private:
    void start();
    void finish(const std::shared_ptr<Write>& write);
    void awaitCurrent();
    void writeNow();

    const SecureAppDataStore& store_;
    std::shared_ptr<BackgroundWorking> worker_;
    Hooks hooks_;
    std::shared_ptr<Write> current_;
    bool pending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace penwright
