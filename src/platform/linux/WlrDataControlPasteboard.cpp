#include "platform/linux/WlrDataControlPasteboard.hpp"

#include "platform/PasteboardContent.hpp"
#include "platform/linux/PipeWriter.hpp"
#include "platform/linux/WaylandConnection.hpp"
#include "platform/linux/WlrProtocols.hpp"
#include "platform/linux/X11TextTargets.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>
#include <wayland-client.h>

namespace penwright::linux_platform {
namespace {

// The MIME types plain text travels under, most wanted first when reading. STRING is Latin-1;
// the others are UTF-8 (plain "text/plain" by common use).
constexpr std::string_view plainTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING",
                                               "text/plain", "TEXT", "STRING"};
constexpr std::string_view latin1Type = "STRING";

bool isPlainTextType(std::string_view type) {
    return std::find(std::begin(plainTextTypes), std::end(plainTextTypes), type) !=
           std::end(plainTextTypes);
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

bool WlrDataControlPasteboard::available(const WaylandConnection& connection) {
    return connection.seat() != nullptr && connection.global(wlr::dataControlManager.name);
}

std::unique_ptr<WlrDataControlPasteboard>
WlrDataControlPasteboard::create(WaylandConnection& connection,
                                 std::chrono::milliseconds requestTimeout,
                                 std::chrono::milliseconds transferTimeout) {
    if (!available(connection)) {
        return nullptr;
    }
    // Version 1: the primary selection is not ours to watch.
    wl_proxy* manager = connection.bind(wlr::dataControlManager, 1);
    if (manager == nullptr) {
        return nullptr;
    }
    std::unique_ptr<WlrDataControlPasteboard> pasteboard(
        new WlrDataControlPasteboard(connection, manager, requestTimeout, transferTimeout));
    // The compositor announces the current selection on binding: known before any read. KWin
    // announces nothing while the clipboard is empty: once the round trip is back, whatever
    // comes next is a change, or the first copy would be taken for the announcement.
    if (connection.roundtrip(requestTimeout)) {
        pasteboard->announced_ = true;
    }
    return pasteboard;
}

WlrDataControlPasteboard::WlrDataControlPasteboard(WaylandConnection& connection, wl_proxy* manager,
                                                   std::chrono::milliseconds requestTimeout,
                                                   std::chrono::milliseconds transferTimeout)
    : connection_(connection), requestTimeout_(requestTimeout), transferTimeout_(transferTimeout),
      manager_(manager), writer_(std::make_unique<PipeWriter>(connection.context())) {
    static const wlr::DataControlDeviceListener deviceListener = {
        &onDataOffer, &onSelection, &onFinished, [](void* data, wl_proxy*, wl_proxy* offer) {
            // Not asked for (version 1); an offer of it would only be dropped.
            if (offer != nullptr) {
                static_cast<WlrDataControlPasteboard*>(data)->dropOffer(offer);
            }
        }};
    device_ = wlr::getDataDevice(manager_, connection_.seat());
    wlr::addListener(device_, &deviceListener, this);
    connection_.flush();
}

WlrDataControlPasteboard::~WlrDataControlPasteboard() {
    writer_.reset();
    while (!offers_.empty()) {
        dropOffer(offers_.begin()->first);
    }
    for (const auto& [source, content] : sources_) {
        wlr::destroyDataSource(source);
    }
    if (device_ != nullptr) {
        wlr::destroyDataDevice(device_);
    }
    wlr::destroyDataControlManager(manager_);
    connection_.flush();
}

void WlrDataControlPasteboard::onDataOffer(void* data, wl_proxy*, wl_proxy* offer) {
    static const wlr::DataControlOfferListener offerListener = {&onOfferType};
    auto* self = static_cast<WlrDataControlPasteboard*>(data);
    self->offers_[offer] = Offer{offer, {}};
    wlr::addListener(offer, &offerListener, self);
}

void WlrDataControlPasteboard::onOfferType(void* data, wl_proxy* offer, const char* mimeType) {
    auto* self = static_cast<WlrDataControlPasteboard*>(data);
    const auto it = self->offers_.find(offer);
    if (it != self->offers_.end() && !contains(it->second.mimeTypes, mimeType)) {
        it->second.mimeTypes.emplace_back(mimeType);
    }
}

void WlrDataControlPasteboard::onSelection(void* data, wl_proxy*, wl_proxy* offer) {
    auto* self = static_cast<WlrDataControlPasteboard*>(data);
    if (self->selection_ != nullptr && self->selection_ != offer) {
        self->dropOffer(self->selection_);
    }
    self->selection_ = offer;
    // The first one, sent on binding, tells what is there, not a change.
    if (!self->announced_) {
        self->announced_ = true;
        return;
    }
    ++self->changeCount_;
    self->changeObservers_.notify();
}

void WlrDataControlPasteboard::onFinished(void* data, wl_proxy*) {
    static_cast<WlrDataControlPasteboard*>(data)->endDevice();
}

void WlrDataControlPasteboard::onSend(void* data, wl_proxy* source, const char* mimeType,
                                      std::int32_t fd) {
    auto* self = static_cast<WlrDataControlPasteboard*>(data);
    const auto it = self->sources_.find(source);
    if (it == self->sources_.end()) {
        close(fd);
        return;
    }
    const auto served = it->second.served.find(mimeType);
    if (served == it->second.served.end()) {
        close(fd);
        return;
    }
    self->writer_->write(fd, served->second);
}

void WlrDataControlPasteboard::onCancelled(void* data, wl_proxy* source) {
    auto* self = static_cast<WlrDataControlPasteboard*>(data);
    if (self->current_ == source) {
        self->current_ = nullptr;
    }
    if (self->sources_.erase(source) > 0) {
        wlr::destroyDataSource(source);
    }
}

void WlrDataControlPasteboard::dropOffer(wl_proxy* offer) {
    if (offers_.erase(offer) > 0) {
        wlr::destroyDataOffer(offer);
    }
    if (selection_ == offer) {
        selection_ = nullptr;
    }
}

void WlrDataControlPasteboard::endDevice() {
    while (!offers_.empty()) {
        dropOffer(offers_.begin()->first);
    }
    if (device_ != nullptr) {
        wlr::destroyDataDevice(device_);
        device_ = nullptr;
    }
    current_ = nullptr;
}

const WlrDataControlPasteboard::Content* WlrDataControlPasteboard::ownContent() const {
    if (current_ == nullptr) {
        return nullptr;
    }
    const auto it = sources_.find(current_);
    return it == sources_.end() ? nullptr : &it->second.content;
}

std::size_t WlrDataControlPasteboard::transfersUnderWay() const {
    return writer_->underWay();
}

std::int64_t WlrDataControlPasteboard::reportedChangeCount() {
    return changeCount_;
}

std::int64_t WlrDataControlPasteboard::changeCount() {
    // Counts what the compositor already sent, even when the main loop has not run since.
    connection_.roundtrip(requestTimeout_);
    return changeCount_;
}

std::optional<std::vector<std::uint8_t>>
WlrDataControlPasteboard::receive(const std::string& mimeType) {
    // An offer that left a read unanswered is not asked again until the selection changes: a
    // hung application must not stall every poll of the clipboard for seconds.
    if (selection_ == nullptr || unansweredAt_ == changeCount_ || connection_.failed()) {
        return std::nullopt;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return std::nullopt;
    }
    const std::int64_t askedAt = changeCount_;
    wlr::receive(selection_, mimeType.c_str(), fds[1]);
    close(fds[1]);
    connection_.flush();

    const auto start = std::chrono::steady_clock::now();
    const auto transferDeadline = start + transferTimeout_;
    auto deadline = std::min(start + requestTimeout_, transferDeadline);
    std::vector<std::uint8_t> bytes;
    bool ended = false;
    bool failed = false;
    while (!ended && !failed && connection_.waitReadable(fds[0], deadline)) {
        std::uint8_t chunk[65536];
        const ssize_t count = read(fds[0], chunk, sizeof chunk);
        if (count > 0) {
            bytes.insert(bytes.end(), chunk, chunk + count);
            failed = bytes.size() > maxTransferBytes;
            // Each chunk earns the writer another wait, within the whole's.
            deadline =
                std::min(std::chrono::steady_clock::now() + requestTimeout_, transferDeadline);
        } else if (count == 0) {
            ended = true;
        } else if (errno != EAGAIN && errno != EINTR) {
            failed = true;
        }
    }
    close(fds[0]);
    if (!ended && !failed && !connection_.failed()) {
        unansweredAt_ = askedAt;
        return std::nullopt;
    }
    if (!ended) {
        return std::nullopt;
    }
    lastAnswerAt_ = askedAt;
    return bytes;
}

std::vector<std::string> WlrDataControlPasteboard::types() {
    std::vector<std::string> names;
    if (const Content* own = ownContent()) {
        for (const auto& [type, bytes] : *own) {
            names.push_back(type);
        }
        return names;
    }
    const auto offer = offers_.find(selection_);
    if (selection_ == nullptr || offer == offers_.end()) {
        return names;
    }
    bool plain = false;
    for (const std::string& type : offer->second.mimeTypes) {
        if (isPlainTextType(type)) {
            if (!plain) {
                plain = true;
                names.emplace_back(pasteboard_type::plainText);
            }
        } else if (!x11_text::isMetaTarget(type) && !contains(names, type)) {
            names.push_back(type);
        }
    }
    return names;
}

std::optional<std::vector<std::uint8_t>> WlrDataControlPasteboard::data(std::string_view type) {
    lastAnswerAt_.reset();
    if (const Content* own = ownContent()) {
        const auto it = std::find_if(own->begin(), own->end(),
                                     [&](const auto& entry) { return entry.first == type; });
        if (it == own->end()) {
            return std::nullopt;
        }
        return it->second;
    }
    const auto offer = offers_.find(selection_);
    if (selection_ == nullptr || offer == offers_.end()) {
        return std::nullopt;
    }
    const std::vector<std::string> offered = offer->second.mimeTypes;
    if (type != pasteboard_type::plainText) {
        if (!contains(offered, type)) {
            return std::nullopt;
        }
        return receive(std::string(type));
    }
    for (const std::string_view candidate : plainTextTypes) {
        if (!contains(offered, candidate)) {
            continue;
        }
        auto bytes = receive(std::string(candidate));
        if (bytes && candidate == latin1Type) {
            const std::string text = x11_text::latin1ToUtf8(*bytes);
            return std::vector<std::uint8_t>(text.begin(), text.end());
        }
        if (bytes) {
            return bytes;
        }
    }
    return std::nullopt;
}

std::optional<std::string> WlrDataControlPasteboard::string() {
    return pasteboard_content::plainText(*this);
}

std::vector<PasteboardItem> WlrDataControlPasteboard::items() {
    return pasteboard_content::everyType(*this);
}

void WlrDataControlPasteboard::clear() {
    writeItems({});
}

bool WlrDataControlPasteboard::setString(std::string_view text) {
    return writeItems(pasteboard_content::textItems(text));
}

bool WlrDataControlPasteboard::writeItems(const std::vector<PasteboardItem>& items) {
    if (device_ == nullptr || connection_.failed()) {
        return false;
    }
    // The selection holds one item: the types of all items, the first of each type winning.
    Source source;
    for (const auto& item : items) {
        for (const auto& entry : item.data) {
            const bool known =
                std::any_of(source.content.begin(), source.content.end(),
                            [&](const auto& other) { return other.first == entry.first; });
            if (!known) {
                source.content.push_back(entry);
            }
        }
    }
    if (source.content.empty()) {
        // Nothing to offer: no selection at all.
        wlr::setSelection(device_, nullptr);
        current_ = nullptr;
        return settled();
    }
    std::vector<std::string> order;
    for (const auto& [type, bytes] : source.content) {
        auto shared = std::make_shared<const std::vector<std::uint8_t>>(bytes);
        if (type != pasteboard_type::plainText) {
            source.served.emplace(type, shared);
            order.push_back(type);
            continue;
        }
        for (const std::string_view alias :
             {std::string_view("text/plain;charset=utf-8"), std::string_view("text/plain"),
              std::string_view("UTF8_STRING"), std::string_view("TEXT"), latin1Type}) {
            const auto served = alias == latin1Type
                                    ? std::make_shared<const std::vector<std::uint8_t>>(
                                          x11_text::utf8ToLatin1(bytes))
                                    : shared;
            if (source.served.emplace(alias, served).second) {
                order.emplace_back(alias);
            }
        }
    }
    static const wlr::DataControlSourceListener sourceListener = {&onSend, &onCancelled};
    wl_proxy* proxy = wlr::createDataSource(manager_);
    wlr::addListener(proxy, &sourceListener, this);
    for (const std::string& type : order) {
        wlr::offerType(proxy, type.c_str());
    }
    wlr::setSelection(device_, proxy);
    sources_.emplace(proxy, std::move(source));
    current_ = proxy;
    return settled();
}

std::unique_ptr<Subscription>
WlrDataControlPasteboard::observeChanges(std::function<void()> handler) {
    return changeObservers_.add(std::move(handler));
}

bool WlrDataControlPasteboard::settled() {
    // Once the compositor has handled the change, a keystroke sent next on another connection
    // (a paste) finds it: sockets carry no order between them.
    connection_.roundtrip(requestTimeout_);
    return !connection_.failed();
}

} // namespace penwright::linux_platform
