#include "app/VaultSaver.hpp"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace penwright {

// Runs once, on whichever thread claims it first: the worker, or the main loop when it must not
// wait for a worker that may be busy elsewhere or already gone.
class VaultSaver::Write {
public:
    Write(const SecureAppDataStore& store, AppData data, SecureBytes key)
        : store_(&store), data_(std::move(data)), key_(std::move(key)) {}

    void runIfQueued() {
        {
            std::lock_guard lock(mutex_);
            if (state_ != State::queued) {
                return;
            }
            state_ = State::running;
        }
        Result result = store_->save(data_, key_);
        data_ = AppData{}; // the copy goes as soon as it is written
        key_ = SecureBytes{};
        {
            std::lock_guard lock(mutex_);
            result_ = std::move(result);
            state_ = State::done;
        }
        done_.notify_all();
    }

    // Runs the write here unless a worker already has it, then waits for its outcome.
    Result await() {
        runIfQueued();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return state_ == State::done; });
        return *result_;
    }

private:
    enum class State { queued, running, done };

    const SecureAppDataStore* store_;
    AppData data_;
    SecureBytes key_;
    std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::queued;
    std::optional<Result> result_;
};

VaultSaver::VaultSaver(const SecureAppDataStore& store, std::shared_ptr<BackgroundWorking> worker,
                       Hooks hooks)
    : store_(store), worker_(std::move(worker)), hooks_(std::move(hooks)) {}

VaultSaver::~VaultSaver() {
    *alive_ = false;
    if (current_) {
        (void)current_->await();
    }
}

void VaultSaver::requestSave() {
    if (current_) {
        pending_ = true;
        return;
    }
    start();
}

void VaultSaver::start() {
    pending_ = false;
    if (!worker_) {
        writeNow();
        return;
    }
    auto key = store_.writingKey();
    if (!key) {
        hooks_.finished(unexpected(key.error()));
        return;
    }
    auto write = std::make_shared<Write>(store_, hooks_.data(), std::move(key).value());
    current_ = write;
    worker_->perform([write, alive = alive_, this]() -> std::function<void()> {
        write->runIfQueued();
        return [write, alive, this] {
            if (*alive) {
                finish(write);
            }
        };
    });
}

void VaultSaver::finish(const std::shared_ptr<Write>& write) {
    if (write != current_) {
        return; // flush() or cancelPending() took this write's outcome already
    }
    current_.reset();
    hooks_.finished(write->await());
    if (pending_ && !current_) {
        start();
    }
}

void VaultSaver::awaitCurrent() {
    if (auto write = std::move(current_)) {
        current_.reset();
        hooks_.finished(write->await());
    }
}

// A hook may ask for another save while it is told an outcome: both loops run until nothing is
// writing.
void VaultSaver::flush() {
    for (;;) {
        if (current_) {
            awaitCurrent();
        } else if (pending_) {
            pending_ = false;
            writeNow();
        } else {
            return;
        }
    }
}

void VaultSaver::cancelPending() {
    pending_ = false;
    while (current_) {
        awaitCurrent();
        pending_ = false;
    }
}

void VaultSaver::writeNow() {
    auto key = store_.writingKey();
    if (!key) {
        hooks_.finished(unexpected(key.error()));
        return;
    }
    hooks_.finished(store_.save(hooks_.data(), *key));
}

} // namespace penwright
