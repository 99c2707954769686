#pragma once

#include "platform/ObserverList.hpp"
#include "platform/Pasteboard.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct wl_proxy;

namespace penwright::linux_platform {

class WaylandConnection;
class PipeWriter;

// The Wayland clipboard through the wlroots data-control protocol (sway and other wlroots
// compositors): a background client may watch, read and set the selection.
//
// Changes are counted from the compositor's selection events, ours included, and reported to
// change observers as they arrive (also while a read waits). Reading asks the current offer to
// write the type into a pipe and reads it until the end, handling the connection meanwhile;
// each chunk must come within `requestTimeout` and the whole within `transferTimeout`, up to
// `maxTransferBytes`. Once an offer lets a read time out, its content reads as absent until
// the selection changes. While the selection is our own, reads answer from memory, without a
// trip through the compositor and back to ourselves. Writing offers the content from
// a new source and returns once the compositor has taken it (at most `requestTimeout`; change
// observers may be called meanwhile); others' reads are answered from the main loop without
// blocking it, until another client takes the selection, so the process must stay alive for others
// to paste.
//
// Plain text ("text/plain;charset=utf-8") is read from text/plain;charset=utf-8, else
// UTF8_STRING, text/plain, TEXT, STRING (Latin-1), and offered under all of those. Wayland
// does not tell who reads the clipboard: contentFetchers() is absent. Once the compositor
// ends the device (`finished`), nothing changes any more and writes fail.
class WlrDataControlPasteboard final : public PasteboardProviding {
public:
    static constexpr std::chrono::milliseconds defaultRequestTimeout{1000};
    static constexpr std::chrono::milliseconds defaultTransferTimeout{3000};
    static constexpr std::size_t maxTransferBytes = 64 * 1024 * 1024;

    // Whether the compositor offers data-control (and a seat) on this connection.
    static bool available(const WaylandConnection& connection);
    // Absent when it does not.
    static std::unique_ptr<WlrDataControlPasteboard>
    create(WaylandConnection& connection,
           std::chrono::milliseconds requestTimeout = defaultRequestTimeout,
           std::chrono::milliseconds transferTimeout = defaultTransferTimeout);
    ~WlrDataControlPasteboard() override;
    WlrDataControlPasteboard(const WlrDataControlPasteboard&) = delete;
    WlrDataControlPasteboard& operator=(const WlrDataControlPasteboard&) = delete;

    std::int64_t changeCount() override;
    std::int64_t reportedChangeCount() override;
    std::vector<PasteboardItem> items() override;
    std::vector<std::string> types() override;
    std::optional<std::string> string() override;
    std::optional<std::vector<std::uint8_t>> data(std::string_view type) override;

    void clear() override;
    bool setString(std::string_view text) override;
    bool writeItems(const std::vector<PasteboardItem>& items) override;
    std::optional<std::vector<ProcessId>> contentFetchers() override { return std::nullopt; }
    std::unique_ptr<Subscription> observeChanges(std::function<void()> handler) override;
    // A read answers for the offer that was current when it was asked for: the change count
    // then, even when a later change arrived during the read.
    std::optional<std::int64_t> changeCountAtLastAnswer() override { return lastAnswerAt_; }

    // Whether the selection is the content we last wrote (no other client took it since).
    bool ownsSelection() const { return current_ != nullptr; }
    // False once the compositor ended the device.
    bool active() const { return device_ != nullptr; }
    // Answers to other clients' reads still being written.
    std::size_t transfersUnderWay() const;

private:
    using Content = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;
    struct Offer {
        wl_proxy* proxy = nullptr;
        std::vector<std::string> mimeTypes;
    };
    struct Source {
        Content content; // under our type names, for answers from memory
        std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> served; // by MIME
    };

    WlrDataControlPasteboard(WaylandConnection& connection, wl_proxy* manager,
                             std::chrono::milliseconds requestTimeout,
                             std::chrono::milliseconds transferTimeout);

    static void onDataOffer(void* data, wl_proxy* device, wl_proxy* offer);
    static void onSelection(void* data, wl_proxy* device, wl_proxy* offer);
    static void onFinished(void* data, wl_proxy* device);
    static void onOfferType(void* data, wl_proxy* offer, const char* mimeType);
    static void onSend(void* data, wl_proxy* source, const char* mimeType, std::int32_t fd);
    static void onCancelled(void* data, wl_proxy* source);

    void dropOffer(wl_proxy* offer);
    void endDevice();
    // The bytes of `mimeType` from the current offer; absent on failure or timeout.
    std::optional<std::vector<std::uint8_t>> receive(const std::string& mimeType);
    const Content* ownContent() const;
    // Waits (bounded) until the compositor has handled our requests; false when it refused.
    bool settled();

    WaylandConnection& connection_;
    std::chrono::milliseconds requestTimeout_;
    std::chrono::milliseconds transferTimeout_;
    wl_proxy* manager_ = nullptr;
    wl_proxy* device_ = nullptr;
    std::map<wl_proxy*, Offer> offers_;   // announced, not yet dropped
    wl_proxy* selection_ = nullptr;       // the current offer; null: empty or unknown
    std::map<wl_proxy*, Source> sources_; // ours, until cancelled
    wl_proxy* current_ = nullptr;         // the source holding the selection, when ours
    bool announced_ = false;              // the selection on binding arrived
    std::int64_t changeCount_ = 0;
    std::optional<std::int64_t> unansweredAt_;
    std::optional<std::int64_t> lastAnswerAt_;
    std::unique_ptr<PipeWriter> writer_;
    ObserverList changeObservers_;
};

} // namespace penwright::linux_platform
