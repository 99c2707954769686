#include "fill/PasteboardInsertionService.hpp"

#include "fill/ValueReadBack.hpp"
#include "model/UnicodeText.hpp"
#include "platform/Awaitables.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

namespace penwright {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The value as the only text on the pasteboard, marked the way password managers mark what
// they copy, so that clipboard managers and history tools keep no copy of it.
PasteboardItem secretText(std::string_view value) {
    return PasteboardItem{{
        {std::string(pasteboard_type::plainText), bytesOf(value)},
        {std::string(pasteboard_type::passwordManagerHint), bytesOf("secret")},
    }};
}

} // namespace

PasteboardInsertionService::PasteboardInsertionService(PasteboardProviding& pasteboard,
                                                       KeyboardSynthesizing& keyboard,
                                                       AccessibilityProviding& accessibility,
                                                       WorkspaceProviding& workspace,
                                                       Scheduling& scheduler,
                                                       std::weak_ptr<OwnWriteMarking> monitor)
    : pasteboard_(pasteboard), keyboard_(keyboard), accessibility_(accessibility),
      workspace_(workspace), scheduler_(scheduler), monitor_(std::move(monitor)) {}

Task<PasteResult> PasteboardInsertionService::paste(std::string value, Element target,
                                                    ProcessId targetProcess) {
    Session session(*this);
    const PasteResult result =
        co_await session.paste(std::move(value), std::move(target), targetProcess);
    co_return result;
}

Task<PasteResult> PasteboardInsertionService::Session::paste(std::string value, Element target,
                                                             ProcessId targetProcess) {
    PasteboardInsertionService& service = service_;
    // Another run of pastes holds the pasteboard: neither focus nor the clipboard is touched.
    const auto heldElsewhere = [&] {
        return service.holder_ != nullptr && service.holder_ != this;
    };
    if (heldElsewhere()) {
        co_return PasteResult::busy;
    }
    // No key can go out (the desktop did not allow ours): the clipboard stays untouched.
    if (ended_ || service.keyboard_.access() != KeyboardAccess::granted) {
        co_return PasteResult::failed;
    }
    const bool focused = co_await service.awaitFocus(target, targetProcess);
    if (!focused) {
        co_return PasteResult::notFocused;
    }
    // A direct write that landed late, or the user typing while focus moved: a paste would add
    // to it.
    if (!service.readsBlank(target)) {
        co_return PasteResult::notBlank;
    }

    // Checked again after the focus wait, during which another run may have started or the
    // application may have begun to quit.
    if (heldElsewhere()) {
        co_return PasteResult::busy;
    }
    if (ended_) {
        co_return PasteResult::failed;
    }
    // Someone copied since our last write: that copy is now the user's content to put back.
    if (!saved_ || service.pasteboard_.changeCount() != ownChangeCount_) {
        saved_ = service.snapshot();
    }
    service.holder_ = this;
    service.pasteboard_.writeItems({secretText(value)});
    ownChangeCount_ = service.pasteboard_.changeCount();
    // Marked before the keystroke: the monitor's poll keeps running during the waits.
    if (auto monitor = service.monitor_.lock()) {
        monitor->markOwnWrite(ownChangeCount_, value);
    }
    // A bridged clipboard hands the value on a moment later: a key before that would paste
    // what was there before.
    for (int poll = 0; !service.pasteboard_.writeSettled(); ++poll) {
        if (poll >= settlePolls) {
            co_return PasteResult::failed;
        }
        co_await sleepFor(service.scheduler_, pollSeconds);
    }
    // Focus read afresh right before the key: it goes wherever focus is now.
    if (!service.hasFocus(target, targetProcess)) {
        co_return PasteResult::notFocused;
    }
    if (!service.keyboard_.postPasteShortcut()) {
        co_return PasteResult::failed;
    }

    // The value stays on the pasteboard until the control's application has taken it: put
    // back earlier, the user's previous content would be pasted instead.
    bool cannotTell = false;
    int polls = 0;
    while (!service.fetchedBy(targetProcess, cannotTell) && !cannotTell) {
        if (++polls > fetchPolls) {
            co_return PasteResult::failed;
        }
        co_await sleepFor(service.scheduler_, pollSeconds);
    }
    // A fetch alone does not prove the paste took the value: Chromium also reads the pasteboard
    // when its owner changes, and its paste may come after that read. Only the control showing
    // the value does, so the value stays until then (and no next value replaces it).
    const int settle = cannotTell ? fetchPolls + settlePolls : settlePolls;
    const bool arrived = co_await service.awaitValue(std::move(target), std::move(value), settle);
    co_return arrived ? PasteResult::pasted : PasteResult::failed;
}

Task<bool> PasteboardInsertionService::clearByKeys(Element target, ProcessId targetProcess) {
    const bool focused = co_await awaitFocus(target, targetProcess);
    if (!focused || !hasFocus(target, targetProcess) || !keyboard_.postClearShortcut()) {
        co_return false;
    }
    for (int poll = 0; poll <= settlePolls; ++poll) {
        co_await sleepFor(scheduler_, pollSeconds);
        const auto read = text(target);
        if (read && unicode::isBlank(*read)) {
            co_return true;
        }
    }
    co_return false;
}

void PasteboardInsertionService::Session::restore() {
    if (saved_) {
        service_.restore(*saved_, ownChangeCount_);
        saved_.reset();
    }
    if (service_.holder_ == this) {
        service_.holder_ = nullptr;
    }
}

void PasteboardInsertionService::endPendingPaste() {
    if (holder_ != nullptr) {
        holder_->ended_ = true;
        holder_->restore();
    }
}

Task<bool> PasteboardInsertionService::awaitFocus(Element target, ProcessId targetProcess) {
    if (hasFocus(target, targetProcess)) {
        co_return true;
    }
    accessibility_.focus(target);
    for (int poll = 0; poll < focusPolls; ++poll) {
        co_await sleepFor(scheduler_, pollSeconds);
        if (hasFocus(target, targetProcess)) {
            co_return true;
        }
    }
    co_return false;
}

Task<bool> PasteboardInsertionService::awaitValue(Element target, std::string value, int polls) {
    for (int poll = 0;; ++poll) {
        const auto read = text(target);
        if (read && holdsWrittenValue(*read, value)) {
            co_return true;
        }
        if (poll >= polls) {
            co_return false;
        }
        co_await sleepFor(scheduler_, pollSeconds);
    }
}

bool PasteboardInsertionService::hasFocus(const Element& target, ProcessId targetProcess) {
    // Both the control's own state and the latest focus event must name it: right after a focus
    // move, a browser may still report the control it left as focused.
    if (!accessibility_.isFocused(target)) {
        return false;
    }
    const Element focused = accessibility_.focusedElement();
    if (!focused || accessibility_.token(focused) != accessibility_.token(target)) {
        return false;
    }
    // Some toolkits keep a stale focused state on windows in the background: the window
    // system decides which application's focus counts.
    const auto front = workspace_.frontmostApplication();
    return targetProcess <= 0 || (front && front->processIdentifier == targetProcess);
}

std::optional<std::string> PasteboardInsertionService::text(const Element& target) {
    auto read = accessibility_.attribute(target, AXAttribute::value);
    auto* found = read ? std::get_if<std::string>(&*read) : nullptr;
    if (found == nullptr) {
        return std::nullopt;
    }
    return std::move(*found);
}

bool PasteboardInsertionService::readsBlank(const Element& target) {
    const auto read = text(target);
    return !read || unicode::isBlank(*read);
}

bool PasteboardInsertionService::fetchedBy(ProcessId targetProcess, bool& platformCannotTell) {
    const auto fetchers = pasteboard_.contentFetchers();
    if (!fetchers) {
        platformCannotTell = true;
        return false;
    }
    // A clipboard manager fetching the value is not the paste: only the target's process is.
    return std::any_of(fetchers->begin(), fetchers->end(),
                       [&](ProcessId pid) { return pid == targetProcess || targetProcess <= 0; });
}

std::vector<PasteboardSnapshot> PasteboardInsertionService::snapshot() {
    std::vector<PasteboardSnapshot> snapshots;
    for (const auto& item : pasteboard_.items()) {
        snapshots.push_back(PasteboardSnapshot::of(item));
    }
    return snapshots;
}

void PasteboardInsertionService::restore(const std::vector<PasteboardSnapshot>& snapshots,
                                         std::int64_t ownChangeCount) {
    // The count, not the content, tells whether our value is still what the pasteboard holds:
    // a copy made during the wait (even of the same text) is the user's newer content.
    if (pasteboard_.changeCount() != ownChangeCount) {
        return;
    }
    pasteboard_.clear();
    if (snapshots.empty()) {
        // The pasteboard was empty before and stays empty; only the clearing needs skipping.
        if (auto monitor = monitor_.lock()) {
            monitor->ignoreChangeCount(pasteboard_.changeCount());
        }
        return;
    }
    std::vector<PasteboardItem> items;
    items.reserve(snapshots.size());
    for (const auto& snapshot : snapshots) {
        items.push_back(snapshot.item());
    }
    pasteboard_.writeItems(items);
    if (auto monitor = monitor_.lock()) {
        monitor->markOwnWrite(pasteboard_.changeCount(), pasteboard_.string());
    }
}

} // namespace penwright
