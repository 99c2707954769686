#pragma once

#include "platform/Accessibility.hpp"
#include "platform/Workspace.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace penwright {

namespace pasteboard_type {
// The type names the core asks for; backends map them to their own (X11 targets, …).
inline constexpr std::string_view plainText = "text/plain;charset=utf-8";
inline constexpr std::string_view richText = "text/rtf";
// Password managers put this type, holding "secret", beside the passwords they copy.
inline constexpr std::string_view passwordManagerHint = "x-kde-passwordManagerHint";
// Other marks of content to be kept out of any history: offered at all, the copy is secret.
inline constexpr std::array<std::string_view, 2> concealedTypes = {
    "org.nspasteboard.ConcealedType", "application/x-nspasteboard-concealed-type"};
} // namespace pasteboard_type

// One item on the pasteboard: its types in the owner's order, each with its bytes.
struct PasteboardItem {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> data;

    friend bool operator==(const PasteboardItem&, const PasteboardItem&) = default;
};

// The system clipboard.
class PasteboardProviding {
public:
    virtual ~PasteboardProviding() = default;

    // Increases with every change, whoever made it.
    virtual std::int64_t changeCount() = 0;
    // The count as far as this process has already heard, without asking the display server:
    // no round trip. Where changes are reported, a change not counted yet is reported soon.
    virtual std::int64_t reportedChangeCount() { return changeCount(); }
    // Every item with every type that yields bytes.
    virtual std::vector<PasteboardItem> items() = 0;
    // The types offered by the current content.
    virtual std::vector<std::string> types() = 0;
    virtual std::optional<std::string> string() = 0;
    virtual std::optional<std::vector<std::uint8_t>> data(std::string_view type) = 0;

    virtual void clear() = 0;
    virtual bool setString(std::string_view text) = 0;
    virtual bool writeItems(const std::vector<PasteboardItem>& items) = 0;

    // The processes that have fetched the content this process last wrote, in the order they
    // asked (0 for a client whose process is unknown); empty once someone else wrote. Absent
    // where the platform cannot tell who reads the clipboard.
    virtual std::optional<std::vector<ProcessId>> contentFetchers() = 0;

    // The change count as it stood when the last string() or data() answer arrived, where the
    // platform orders answers and changes; absent elsewhere (compare changeCount() afterwards).
    virtual std::optional<std::int64_t> changeCountAtLastAnswer() { return std::nullopt; }

    // Whether what this process last wrote has reached every application: false while a bridge
    // between two clipboards (XWayland's and the Wayland compositor's) has yet to take it, when
    // a paste would still bring the content from before. True where there is no such bridge.
    virtual bool writeSettled() { return true; }

    // Whether the last string(), data() or types() got no answer from the clipboard's owner in
    // time (a busy or hung application): its content is unknown, not empty.
    virtual bool lastReadUnanswered() { return false; }

    // Calls `handler` after each change the platform reports, ours included; nullptr where the
    // platform reports none (poll changeCount() there). The handler may be called while a read
    // blocks, so it must only schedule work.
    virtual std::unique_ptr<Subscription> observeChanges(std::function<void()> /*handler*/) {
        return nullptr;
    }
};

// Whether the desktop lets a keyboard of ours type. Most keyboards need no one's leave; a
// desktop portal asks the user first.
enum class KeyboardAccess { granted, notRequested, requesting, refused };

// Synthetic keyboard input.
class KeyboardSynthesizing {
public:
    virtual ~KeyboardSynthesizing() = default;

    virtual KeyboardAccess access() const { return KeyboardAccess::granted; }
    // Asks the desktop for access unless it is granted or being asked for; `restoreToken`, from
    // an earlier grant, lets a desktop that keeps grants give it again without asking.
    virtual void requestAccess(std::optional<std::string> /*restoreToken*/) {}
    // Given with a grant the desktop keeps for later sessions; absent otherwise.
    virtual std::optional<std::string> restoreToken() const { return std::nullopt; }
    // Calls `handler` from the main loop after access() or restoreToken() changed; nullptr where
    // they never change.
    virtual std::unique_ptr<Subscription> observeAccess(std::function<void()> /*handler*/) {
        return nullptr;
    }

    // Posts the paste shortcut to the focused application; false when it could not be posted.
    virtual bool postPasteShortcut() = 0;
    // Posts select-all then delete to the focused application, emptying the focused control.
    virtual bool postClearShortcut() = 0;
};

} // namespace penwright
