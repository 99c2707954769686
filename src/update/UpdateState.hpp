#pragma once

#include <optional>
#include <string>

namespace penwright {

// A release offered by the feed. `id` is version + "-" + build and names its files.
struct Update {
    std::string id;
    std::string version;
    std::string build;
    std::string minimumSystemVersion; // carried from the feed, not checked
    std::string downloadURL;
    std::optional<std::string> releaseNotes;

    friend bool operator==(const Update&, const Update&) = default;
};

// Where the updater stands. Only `downloading` carries a progress, only `ready` an update and
// only `failed` a message.
struct UpdateState {
    enum class Kind {
        downloading,
        ready,
        failed,
        idle,
        checking,
        verifying,
        installing,
        installed
    };

    Kind kind = Kind::idle;
    double progress = 0;
    std::optional<Update> update;
    std::string message;

    static UpdateState downloading(double progress) {
        return {Kind::downloading, progress, {}, {}};
    }
    static UpdateState ready(Update update) { return {Kind::ready, 0, std::move(update), {}}; }
    static UpdateState failed(std::string message) {
        return {Kind::failed, 0, std::nullopt, std::move(message)};
    }
    static UpdateState of(Kind kind) { return {kind, 0, std::nullopt, {}}; }

    // The text shown for the state.
    std::string description() const;

    friend bool operator==(const UpdateState&, const UpdateState&) = default;
};

} // namespace penwright
