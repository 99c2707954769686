#pragma once

#include "platform/HotKey.hpp"
#include "platform/Pasteboard.hpp"
#include "platform/Scheduling.hpp"
#include "platform/ScreenCapture.hpp"
#include "platform/WindowFocus.hpp"

// Stand-ins for services a session does not offer (a Wayland session without the protocols or
// the X display they need). Each says so where its interface lets it: nothing here pretends an
// action was done.
namespace penwright::linux_platform {

// No content is ever seen and every write is refused.
class UnavailablePasteboard final : public PasteboardProviding {
public:
    std::int64_t changeCount() override { return 0; }
    std::vector<PasteboardItem> items() override { return {}; }
    std::vector<std::string> types() override { return {}; }
    std::optional<std::string> string() override { return std::nullopt; }
    std::optional<std::vector<std::uint8_t>> data(std::string_view) override {
        return std::nullopt;
    }
    void clear() override {}
    bool setString(std::string_view) override { return false; }
    bool writeItems(const std::vector<PasteboardItem>&) override { return false; }
    std::optional<std::vector<ProcessId>> contentFetchers() override { return std::nullopt; }
};

// No key is ever posted.
class UnavailableKeyboard final : public KeyboardSynthesizing {
public:
    bool postPasteShortcut() override { return false; }
    bool postClearShortcut() override { return false; }
};

// No display can be captured; completions still run on the main loop.
class UnavailableScreenCapture final : public ScreenCapturing {
public:
    explicit UnavailableScreenCapture(Scheduling& scheduler) : scheduler_(scheduler) {}
    void shareableDisplays(std::function<void(std::optional<std::vector<Display>>)> done) override;
    void captureImage(const Display& display, const CaptureConfiguration& configuration,
                      std::function<void(std::optional<Image>)> done) override;

private:
    Scheduling& scheduler_;
};

// The shortcut cannot be registered here: the user binds `penwright-cli app smart-paste` in the
// desktop's keyboard settings instead.
class UnavailableHotKey final : public HotKeyRegistering {
public:
    Result registerHotKey(std::function<void()>) override { return {false, unavailableStatus}; }
    void unregisterHotKey() override {}
};

// No window can be asked to come back: the compositor gives the keyboard back to the window
// that had it when ours closes. `whenActive` runs from the main loop.
class CompositorWindowFocus final : public WindowFocusReturning {
public:
    explicit CompositorWindowFocus(Scheduling& scheduler) : scheduler_(scheduler) {}
    void rememberActiveWindow() override {}
    void returnFocus(std::function<void()> whenActive) override;

private:
    Scheduling& scheduler_;
};

} // namespace penwright::linux_platform
