#pragma once

#include "fill/ClipboardCandidate.hpp"
#include "fill/OwnWriteMarking.hpp"
#include "model/ClipboardEntry.hpp"
#include "platform/Pasteboard.hpp"
#include "platform/Scheduling.hpp"
#include "platform/Workspace.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace penwright {

// Notices every new copy on the pasteboard, parses it into a ClipboardEntry and hands it on.
// A change the pasteboard reports is read at once (through the scheduler); the change counter
// is also polled every `interval`, for platforms that report nothing (where they report, a
// slower tick looks only at what was already reported). The content is read only when the
// counter moved. Penwright's own writes (a paste and the restore after it) are marked
// beforehand and skipped.
class ClipboardMonitor final : public OwnWriteMarking {
public:
    // How long a marked text stays recognisable as Penwright's own.
    static constexpr double ownWriteExpirySeconds = 3.0;
    // Reads come at least this far apart, each of the newest change: a client copying
    // without pause costs at most 100 reads a second, and copies 20 ms apart are each read.
    static constexpr double minReadGapSeconds = 0.010;
    // The tick where the pasteboard reports its changes (a whole number of seconds: it wakes
    // the loop together with the other periodic checks).
    static constexpr double reportedChangesTickSeconds = 2.0;

    // Whatever is on the pasteboard now is never captured.
    ClipboardMonitor(PasteboardProviding& pasteboard, WorkspaceProviding& workspace,
                     Scheduling& scheduler, double interval);

    void start();
    void stop();
    bool isRunning() const { return static_cast<bool>(timer_); }
    void pollNow();

    void markOwnWrite(std::optional<std::int64_t> changeCount,
                      std::optional<std::string> value) override;
    void ignoreChangeCount(std::int64_t changeCount) override;

    // The acceptance test and parse for a given change and text, without reading the
    // pasteboard and without callbacks: the candidate of the first typed value.
    std::optional<ClipboardCandidate> process(std::int64_t changeCount,
                                              std::optional<std::string> value);

    std::function<void(const ClipboardEntry&)> onEntry;
    std::function<void(const ClipboardCandidate&)> onCandidate;

    std::int64_t lastChangeCount() const { return lastChangeCount_; }
    const std::set<std::int64_t>& ignoredChangeCounts() const { return ignoredChangeCounts_; }
    // Each fingerprint with the elapsedSeconds() reading at which it stops being ignored.
    const std::map<std::string, double>& ignoredFingerprints() const {
        return ignoredFingerprints_;
    }

    // White space collapsed and trimmed, then Base64 of the UTF-8 bytes; case is kept.
    static std::string fingerprint(std::string_view text);

private:
    bool shouldAccept(std::int64_t changeCount, const std::optional<std::string>& value);
    bool isMarkedSecret();
    void readSoon();
    void tick();

    PasteboardProviding& pasteboard_;
    WorkspaceProviding& workspace_;
    Scheduling& scheduler_;
    double interval_;
    std::int64_t lastChangeCount_;
    std::set<std::int64_t> ignoredChangeCounts_;
    std::map<std::string, double> ignoredFingerprints_;
    // Elapsed seconds of the last content read; none yet when absent.
    std::optional<double> lastReadAt_;
    ScopedTimer timer_;
    ScopedTimer read_; // the read a reported change asked for, until it runs
    std::unique_ptr<Subscription> changes_;
};

} // namespace penwright
