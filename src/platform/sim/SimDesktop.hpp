#pragma once

#include "platform/ObserverList.hpp"
#include "platform/PlatformServices.hpp"
#include "platform/sim/SimApplication.hpp"
#include "platform/sim/VirtualScheduler.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penwright::sim {

// An in-memory desktop: applications with accessible trees, focus, a pasteboard with a change
// counter, a keyboard whose paste shortcut pastes into the focused control, displays with
// scripted text recognition, and a virtual clock. Every platform service of the core.
class SimDesktop final : public AccessibilityProviding,
                         public WorkspaceProviding,
                         public FocusObserving,
                         public PasteboardProviding,
                         public KeyboardSynthesizing,
                         public ScreenCapturing,
                         public TextRecognizing {
public:
    SimDesktop();
    ~SimDesktop() override;

    PlatformServices services();
    VirtualScheduler& scheduler() { return scheduler_; }

    // ---- building the desktop ----
    SimApplication& addApplication(RunningApplication info);
    // Brings the application to the front (notifying activation observers).
    void activate(SimApplication& application);
    // Focuses a control, bringing its application to the front; notifies focus observers.
    void focus(const std::shared_ptr<SimElement>& element);
    void clearFocus();
    // Tells observers of the element's application that its layout changed.
    void notifyLayoutChanged(SimApplication& application);

    bool trusted = true;
    int trustRequests = 0;
    bool observerCreationFails = false;

    // ---- pasteboard and keyboard ----
    // Content another application copies: a new change count.
    void copy(std::vector<PasteboardItem> items);
    void copyText(std::string_view text);
    bool shortcutFails = false;
    // Another process (a clipboard manager, say) reads the pasteboard now.
    void fetchPasteboard(ProcessId pid);
    // The platform cannot tell who reads the pasteboard.
    bool fetchersUnknown = false;
    // Seconds the focused application takes to handle a posted paste: it fetches the
    // pasteboard's text then and inserts it.
    double pasteLatency = 0.01;
    // Seconds until a focus move asked for by the core takes effect (browsers report it late).
    double focusLatency = 0;
    int pasteShortcutsPosted = 0;
    int clearShortcutsPosted = 0;
    int writeCount = 0; // writes by the core (clear, setString, writeItems)

    // ---- screen and recognition ----
    std::vector<Display> displays{Display{1, Rect{0, 0, 1280, 1024}, 2560, 2048}};
    bool displayQueryFails = false;
    bool captureFails = false;
    std::optional<std::vector<std::string>> recognizedLines; // absent: recognition fails
    std::vector<CaptureConfiguration> captures;              // what was captured, in order
    int recognitionRequests = 0;

    // Reads of controls (attributes, frames, settability, child reads) as a real bus would
    // make them, one call each: a children list costs one for its count and one per child.
    int accessibilityReads = 0;

    // ---- AccessibilityProviding ----
    bool isTrusted() override { return trusted; }
    bool requestTrust() override;
    Element focusedElement() override;
    Element applicationElement(ProcessId pid) override;
    std::optional<AttributeValue> attribute(const Element& element, AXAttribute attribute) override;
    std::optional<std::size_t> childCount(const Element& element) override;
    Element childAt(const Element& element, std::size_t index) override;
    std::optional<std::size_t> indexInParent(const Element& element) override;
    std::optional<Rect> frame(const Element& element) override;
    // From the element's own `showing` and `visible`, its window's frame, whether its
    // application is in front with its window focused, and a web-document ancestor's role.
    std::optional<ElementExposure> exposure(const Element& element) override;
    bool isValueSettable(const Element& element) override;
    bool setValue(const Element& element, std::string_view value) override;
    bool focus(const Element& element) override;
    bool isFocused(const Element& element) override;
    ProcessId processId(const Element& element) override;
    std::int64_t token(const Element& element) override;

    // ---- WorkspaceProviding ----
    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> runningApplication(ProcessId pid) override;
    std::string ownBundleIdentifier() override { return "com.penwright.app"; }
    ProcessId ownProcessId() override { return ownPid; }
    ProcessId ownPid = 1; // add an application with this pid to simulate Penwright's windows
    std::unique_ptr<Subscription> observeActivation(std::function<void()> handler) override;

    // ---- FocusObserving ----
    std::unique_ptr<Subscription> observe(ProcessId pid, std::function<void()> handler) override;
    int focusObserverCount() const;

    // ---- PasteboardProviding ----
    std::int64_t changeCount() override {
        ++pasteboardCountAsks;
        return changeCount_;
    }
    std::int64_t reportedChangeCount() override { return changeCount_; }
    std::vector<PasteboardItem> items() override { return pasteboard_; }
    std::vector<std::string> types() override;
    std::optional<std::string> string() override;
    std::optional<std::vector<std::uint8_t>> data(std::string_view type) override;
    void clear() override;
    bool setString(std::string_view text) override;
    bool writeItems(const std::vector<PasteboardItem>& items) override;
    std::optional<std::vector<ProcessId>> contentFetchers() override;
    // Every change notifies at once, the core's writes included, as X11 does.
    std::unique_ptr<Subscription> observeChanges(std::function<void()> handler) override {
        return pasteboardObservers_.add(std::move(handler));
    }
    std::size_t pasteboardObserverCount() const { return pasteboardObservers_.size(); }
    // Reads of the plain text (string() or data() of that type): what a capture transfers.
    int pasteboardTextReads = 0;
    // Calls of changeCount(): on a real display, each is a round trip to the server.
    int pasteboardCountAsks = 0;
    // Copies made while false are not reported (a report lost on the way).
    bool reportsPasteboardChanges = true;
    // This many reads of the plain text go unanswered, as from a busy owner.
    int pasteboardUnansweredReads = 0;
    bool lastReadUnanswered() override { return lastReadUnanswered_; }
    // A bridge between two clipboards (GNOME's XWayland bridge): what this process writes
    // reaches the applications this much later, and a paste before that brings what they saw
    // before. Absent: no bridge.
    std::optional<double> bridgeDelay;
    bool writeSettled() override { return bridgeSettled_; }

    // ---- KeyboardSynthesizing ----
    bool postPasteShortcut() override;
    bool postClearShortcut() override;
    // A keyboard the desktop must allow first, as a portal's: until allowed no key goes out.
    // A request is answered `keyboardAccessDelay` later with `keyboardAccessAnswer`, and a
    // grant brings `nextRestoreToken`.
    bool keyboardNeedsAccess = false;
    KeyboardAccess keyboardAccessAnswer = KeyboardAccess::granted;
    double keyboardAccessDelay = 0.5;
    std::optional<std::string> nextRestoreToken;
    // The restore token each request carried.
    std::vector<std::optional<std::string>> keyboardAccessRequests;
    // The session ends with the program that held it.
    void endKeyboardSession() { keyboardAccess_ = KeyboardAccess::notRequested; }
    KeyboardAccess access() const override;
    void requestAccess(std::optional<std::string> restoreToken) override;
    std::optional<std::string> restoreToken() const override { return restoreToken_; }
    std::unique_ptr<Subscription> observeAccess(std::function<void()> handler) override;

    // ---- ScreenCapturing, TextRecognizing ----
    void shareableDisplays(std::function<void(std::optional<std::vector<Display>>)> done) override;
    void captureImage(const Display& display, const CaptureConfiguration& configuration,
                      std::function<void(std::optional<Image>)> done) override;
    void recognizeText(Image image,
                       std::function<void(std::optional<std::vector<std::string>>)> done) override;

private:
    struct Observer;
    class ObserverSubscription;

    static std::shared_ptr<const SimElement> simElement(const Element& element);
    SimApplication* applicationFor(ProcessId pid);
    void notify(ProcessId pid);

    VirtualScheduler scheduler_;
    std::vector<std::unique_ptr<SimApplication>> applications_;
    SimApplication* frontmost_ = nullptr;
    std::weak_ptr<SimElement> focused_;
    std::int64_t nextToken_ = 1000;

    std::vector<PasteboardItem> pasteboard_;
    std::int64_t changeCount_ = 1;
    bool coreOwns_ = false; // the core wrote the pasteboard last
    bool lastReadUnanswered_ = false;
    std::vector<ProcessId> fetchers_; // of the core's last write
    ObserverList pasteboardObservers_;
    KeyboardAccess keyboardAccess_ = KeyboardAccess::notRequested;
    // What the applications beyond the bridge see.
    std::vector<PasteboardItem> bridged_;
    bool bridgeSettled_ = true;
    int bridgeWrites_ = 0;
    void bridgeLater();
    std::optional<std::string> bridgedText() const;
    std::optional<std::string> restoreToken_;
    ObserverList keyboardAccessObservers_;

    std::shared_ptr<std::map<int, Observer>> observers_;
    int nextObserverId_ = 1;
};

} // namespace penwright::sim
