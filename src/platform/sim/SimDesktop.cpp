/*
 * Serves every platform interface from in-memory state that tests build and change through
 * addApplication, focus, copy and the public fields. Accessibility queries first turn the handle
 * into a live SimElement, then check trust and the element's failure flags, and most of them add
 * to accessibilityReads. Anything a real platform would deliver later goes through scheduler_, so
 * its effect appears only when the test advances virtual time. Observers sit in a shared map that
 * subscriptions and scheduled deliveries reach through weak pointers. The pasteboard records
 * whether the core wrote last (coreOwns_), which processes fetched that write, and what
 * applications beyond an optional bridge see.
 */
#include "platform/sim/SimDesktop.hpp"

#include "fields/ControlRoles.hpp"

#include <algorithm>

namespace penwright::sim {

// An activation observer keeps pid 0 and fires on notify(0). Any other observer fires only when
// notify is called with its own pid.
struct SimDesktop::Observer {
    bool activation = false; // else accessibility notifications of `pid`
    ProcessId pid = 0;
    std::function<void()> handler;
};

class SimDesktop::ObserverSubscription final : public Subscription {
public:
    ObserverSubscription(std::weak_ptr<std::map<int, Observer>> observers, int id)
        : observers_(std::move(observers)), id_(id) {}
    // The weak pointer lets a subscription outlive the desktop: once the map is gone, destruction
    // erases nothing.
    ~ObserverSubscription() override {
        if (auto observers = observers_.lock()) {
            observers->erase(id_);
        }
    }

private:
    std::weak_ptr<std::map<int, Observer>> observers_;
    int id_;
};

// The map is shared so that subscriptions and pending deliveries can hold weak references to it
// instead of pointers into the desktop.
SimDesktop::SimDesktop() : observers_(std::make_shared<std::map<int, Observer>>()) {}

SimDesktop::~SimDesktop() = default;

PlatformServices SimDesktop::services() {
    // The desktop derives from seven interfaces, and one reference to itself is passed for each.
    return PlatformServices{scheduler_, *this, *this, *this, *this, *this, *this, *this};
}

SimApplication& SimDesktop::addApplication(RunningApplication info) {
    // Each application is held through unique_ptr, so its address stays fixed as the vector grows.
    // The returned reference and frontmost_ stay valid. The token lambda hands out 1000, 1001, …
    // to elements across all applications.
    applications_.push_back(
        std::make_unique<SimApplication>(std::move(info), [this] { return nextToken_++; }));
    return *applications_.back();
}

void SimDesktop::notify(ProcessId pid) {
    for (const auto& [id, observer] : *observers_) {
        // pid 0 selects activation observers only. A nonzero pid selects focus observers of that
        // pid: notify(42) reaches only entries with activation false and pid 42.
        if (observer.activation == (pid == 0) && (pid == 0 || observer.pid == pid)) {
            // Delivered later on the main loop, as a real platform would.
            scheduler_.schedule(0, [observers = std::weak_ptr(observers_), observerId = id] {
                // The map and id are looked up again at delivery, so an observer unsubscribed
                // before the loop runs is skipped.
                if (auto live = observers.lock()) {
                    const auto it = live->find(observerId);
                    if (it != live->end()) {
                        // The handler is copied out first, so it can drop its own subscription
                        // (erasing the entry) without destroying the function being run.
                        auto handler = it->second.handler;
                        handler();
                    }
                }
            });
        }
    }
}

void SimDesktop::activate(SimApplication& application) {
    // Activating the application already in front sends no activation notice.
    if (frontmost_ == &application) {
        return;
    }
    frontmost_ = &application;
    notify(0);
}

void SimDesktop::focus(const std::shared_ptr<SimElement>& element) {
    focused_ = element;
    // An element without an application only becomes focused, with no notices. Otherwise
    // activation observers are queued before that application's focus observers.
    if (element && element->application() != nullptr) {
        activate(*element->application());
        notify(element->application()->pid());
    }
}

void SimDesktop::clearFocus() {
    focused_.reset();
}

void SimDesktop::notifyLayoutChanged(SimApplication& application) {
    notify(application.pid());
}

void SimDesktop::copy(std::vector<PasteboardItem> items) {
    // Another application's copy clears the fetchers and ownership, and reaches bridged_ at once
    // with no bridge delay. Observers hear of it only while reportsPasteboardChanges is set,
    // though the change count still rises.
    fetchers_.clear();
    coreOwns_ = false;
    pasteboard_ = std::move(items);
    bridged_ = pasteboard_;
    ++changeCount_;
    if (reportsPasteboardChanges) {
        pasteboardObservers_.notify();
    }
}

void SimDesktop::copyText(std::string_view text) {
    copy({PasteboardItem{{{std::string(pasteboard_type::plainText),
                           std::vector<std::uint8_t>(text.begin(), text.end())}}}});
}

// ---- accessibility ----

std::shared_ptr<const SimElement> SimDesktop::simElement(const Element& element) {
    // Elements of another type, and detached ones, come back null, so every query treats them as
    // gone.
    auto sim = std::dynamic_pointer_cast<const SimElement>(element);
    if (!sim || sim->isDetached()) {
        return nullptr;
    }
    return sim;
}

SimApplication* SimDesktop::applicationFor(ProcessId pid) {
    for (const auto& application : applications_) {
        if (application->pid() == pid) {
            return application.get();
        }
    }
    return nullptr;
}

bool SimDesktop::requestTrust() {
    ++trustRequests;
    return trusted;
}

Element SimDesktop::focusedElement() {
    if (!trusted) {
        return nullptr;
    }
    // focused_ is weak, so a focused element that has been destroyed reads as no focus.
    auto element = focused_.lock();
    if (!element || element->isDetached()) {
        return nullptr;
    }
    return element;
}

Element SimDesktop::applicationElement(ProcessId pid) {
    SimApplication* application = applicationFor(pid);
    return application ? application->element() : nullptr;
}

std::optional<AttributeValue> SimDesktop::attribute(const Element& element, AXAttribute attribute) {
    ++accessibilityReads;
    const auto sim = simElement(element);
    // An untrusted process, a dead element, or one set to fail reads all give no value. The read
    // is still counted.
    if (!trusted || !sim || sim->failReads) {
        return std::nullopt;
    }
    const ElementSpec& attributes = sim->attributes;
    auto text = [](const std::optional<std::string>& value) -> std::optional<AttributeValue> {
        if (!value) {
            return std::nullopt;
        }
        return AttributeValue{*value};
    };
    switch (attribute) {
    case AXAttribute::role:
        return AttributeValue{attributes.role};
    case AXAttribute::title:
        return text(attributes.title);
    case AXAttribute::description:
        return text(attributes.description);
    case AXAttribute::placeholder:
        return text(attributes.placeholder);
    case AXAttribute::help:
        return text(attributes.help);
    case AXAttribute::roleDescription:
        return text(attributes.roleDescription);
    case AXAttribute::identifier:
        return text(attributes.identifier);
    case AXAttribute::value:
        // The stored value holds either a string or a double, and it is returned as whichever it
        // holds.
        if (!attributes.value) {
            return std::nullopt;
        }
        if (const auto* string = std::get_if<std::string>(&*attributes.value)) {
            return AttributeValue{*string};
        }
        return AttributeValue{std::get<double>(*attributes.value)};
    case AXAttribute::editable:
        if (!attributes.editable) {
            return std::nullopt;
        }
        return AttributeValue{*attributes.editable};
    case AXAttribute::parent: {
        auto parent = sim->parent();
        if (!parent) {
            return std::nullopt;
        }
        return AttributeValue{Element(parent)};
    }
    case AXAttribute::children: {
        // Besides the one read counted above, each child costs one more: three children add 4
        // reads in all.
        accessibilityReads += static_cast<int>(sim->children().size());
        std::vector<Element> children(sim->children().begin(), sim->children().end());
        return AttributeValue{std::move(children)};
    }
    case AXAttribute::focusedWindow:
    case AXAttribute::mainWindow: {
        SimApplication* application = sim->application();
        // Only the application element itself answers window attributes. With hasFocusedWindow
        // false, focusedWindow is absent but mainWindow still answers.
        if (sim != application->element() ||
            (attribute == AXAttribute::focusedWindow && !application->hasFocusedWindow)) {
            return std::nullopt;
        }
        return AttributeValue{Element(application->window())};
    }
    }
    return std::nullopt;
}

std::optional<std::size_t> SimDesktop::childCount(const Element& element) {
    ++accessibilityReads;
    const auto sim = simElement(element);
    if (!trusted || !sim || sim->failReads) {
        return std::nullopt;
    }
    return sim->children().size();
}

Element SimDesktop::childAt(const Element& element, std::size_t index) {
    ++accessibilityReads;
    const auto sim = simElement(element);
    if (!trusted || !sim || sim->failReads || index >= sim->children().size()) {
        return nullptr;
    }
    return sim->children()[index];
}

std::optional<std::size_t> SimDesktop::indexInParent(const Element& element) {
    ++accessibilityReads;
    const auto sim = simElement(element);
    // A root element has no parent and so no index. A non-null parent already implies sim is
    // non-null, so sim->failReads is safe to read here.
    const auto parent = sim ? sim->parent() : nullptr;
    if (!trusted || !parent || sim->failReads) {
        return std::nullopt;
    }
    const auto& siblings = parent->children();
    const auto at = std::find(siblings.begin(), siblings.end(), sim);
    if (at == siblings.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(at - siblings.begin());
}

std::optional<Rect> SimDesktop::frame(const Element& element) {
    ++accessibilityReads;
    const auto sim = simElement(element);
    if (!trusted || !sim || sim->failReads) {
        return std::nullopt;
    }
    return sim->attributes.frame;
}

std::optional<ElementExposure> SimDesktop::exposure(const Element& element) {
    ++accessibilityReads;
    const auto sim = simElement(element);
    if (!trusted || !sim || sim->failReads) {
        return std::nullopt;
    }
    SimApplication* application = sim->application();
    ElementExposure result;
    result.showing = sim->attributes.showing;
    result.visible = sim->attributes.visible;
    // The frame is the application window's, whatever element is asked about. The window counts as
    // active only while its application is in front and has a focused window.
    result.windowFrame = application->window()->attributes.frame;
    result.windowActive = frontmost_ == application && application->hasFocusedWindow;
    // Every ancestor up to the root is checked. Any one with a web-document role marks the element
    // as web content.
    for (auto above = sim->parent(); above; above = above->parent()) {
        if (isOneOf(webDocumentRoles, above->attributes.role)) {
            result.inWebContent = true;
        }
    }
    return result;
}

bool SimDesktop::isValueSettable(const Element& element) {
    ++accessibilityReads;
    const auto sim = simElement(element);
    return trusted && sim && !sim->failReads && sim->attributes.settable;
}

bool SimDesktop::setValue(const Element& element, std::string_view value) {
    const auto sim = simElement(element);
    // Writes add nothing to accessibilityReads. They fail on failWrites or on an element that is
    // not settable.
    if (!trusted || !sim || sim->failWrites || !sim->attributes.settable) {
        return false;
    }
    // writesVanish reports success but keeps the old value.
    if (sim->writesVanish) {
        return true;
    }
    // simElement hands out a const element, so the cast is needed to store the value.
    std::const_pointer_cast<SimElement>(sim)->attributes.value = std::string(value);
    return true;
}

bool SimDesktop::focus(const Element& element) {
    const auto sim = simElement(element);
    if (!trusted || !sim) {
        return false;
    }
    auto target = std::const_pointer_cast<SimElement>(sim);
    // A latency of zero or less focuses at once. Otherwise the call returns true now and the move
    // happens later, only if the element still exists and is attached.
    if (focusLatency <= 0) {
        focus(target);
        return true;
    }
    scheduler_.schedule(focusLatency, [this, weak = std::weak_ptr(target)] {
        if (auto later = weak.lock(); later && !later->isDetached()) {
            focus(later);
        }
    });
    return true;
}

bool SimDesktop::isFocused(const Element& element) {
    const auto sim = simElement(element);
    // During a delayed focus this stays false until the scheduled move lands.
    return trusted && sim && !sim->failReads && sim == focused_.lock();
}

ProcessId SimDesktop::processId(const Element& element) {
    const auto sim = simElement(element);
    // Unknown or detached elements give pid 0.
    return sim ? sim->application()->pid() : 0;
}

std::int64_t SimDesktop::token(const Element& element) {
    // It uses its own cast rather than simElement, so a detached element still gives its token.
    const auto sim = std::dynamic_pointer_cast<const SimElement>(element);
    return sim ? sim->token() : 0;
}

// ---- workspace ----

std::optional<RunningApplication> SimDesktop::frontmostApplication() {
    if (frontmost_ == nullptr) {
        return std::nullopt;
    }
    return frontmost_->info();
}

std::optional<RunningApplication> SimDesktop::runningApplication(ProcessId pid) {
    SimApplication* application = applicationFor(pid);
    if (application == nullptr) {
        return std::nullopt;
    }
    return application->info();
}

std::unique_ptr<Subscription> SimDesktop::observeActivation(std::function<void()> handler) {
    const int id = nextObserverId_++;
    // Activation observers can always be created. observe below refuses on observerCreationFails
    // or an unknown pid.
    observers_->emplace(id, Observer{true, 0, std::move(handler)});
    return std::make_unique<ObserverSubscription>(observers_, id);
}

std::unique_ptr<Subscription> SimDesktop::observe(ProcessId pid, std::function<void()> handler) {
    if (observerCreationFails || applicationFor(pid) == nullptr) {
        return nullptr;
    }
    const int id = nextObserverId_++;
    observers_->emplace(id, Observer{false, pid, std::move(handler)});
    return std::make_unique<ObserverSubscription>(observers_, id);
}

int SimDesktop::focusObserverCount() const {
    // Activation observers are excluded from the count.
    return static_cast<int>(
        std::count_if(observers_->begin(), observers_->end(),
                      [](const auto& entry) { return !entry.second.activation; }));
}

// ---- pasteboard ----

std::vector<std::string> SimDesktop::types() {
    // Types appear once each, in the order they first occur across all items.
    std::vector<std::string> result;
    for (const auto& item : pasteboard_) {
        for (const auto& [type, bytes] : item.data) {
            if (std::find(result.begin(), result.end(), type) == result.end()) {
                result.push_back(type);
            }
        }
    }
    return result;
}

std::optional<std::vector<std::uint8_t>> SimDesktop::data(std::string_view type) {
    // The flag describes only the most recent data call, so each call clears it first.
    lastReadUnanswered_ = false;
    if (type == pasteboard_type::plainText) {
        ++pasteboardTextReads;
        // Only plain-text reads can go unanswered, and only while another application owns the
        // content. They still count as text reads: with a budget of 2, the first two such reads
        // return nothing.
        if (pasteboardUnansweredReads > 0 && !coreOwns_) {
            --pasteboardUnansweredReads;
            lastReadUnanswered_ = true;
            return std::nullopt;
        }
    }
    // The first item holding the type wins.
    for (const auto& item : pasteboard_) {
        for (const auto& [itemType, bytes] : item.data) {
            if (itemType == type) {
                return bytes;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> SimDesktop::string() {
    // Going through data means string() counts as a text read and can go unanswered.
    auto bytes = data(pasteboard_type::plainText);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

// The core's own writes always notify observers, even while reportsPasteboardChanges is false, and
// each one restarts the bridge.
void SimDesktop::clear() {
    fetchers_.clear();
    coreOwns_ = true;
    pasteboard_.clear();
    ++changeCount_;
    ++writeCount;
    bridgeLater();
    pasteboardObservers_.notify();
}

bool SimDesktop::setString(std::string_view text) {
    fetchers_.clear();
    coreOwns_ = true;
    ++writeCount;
    ++changeCount_;
    pasteboard_ = {PasteboardItem{{{std::string(pasteboard_type::plainText),
                                    std::vector<std::uint8_t>(text.begin(), text.end())}}}};
    bridgeLater();
    pasteboardObservers_.notify();
    return true;
}

bool SimDesktop::writeItems(const std::vector<PasteboardItem>& items) {
    fetchers_.clear();
    coreOwns_ = true;
    ++writeCount;
    ++changeCount_;
    pasteboard_ = items;
    bridgeLater();
    pasteboardObservers_.notify();
    return true;
}

std::optional<std::string> SimDesktop::bridgedText() const {
    for (const auto& item : bridged_) {
        for (const auto& [type, bytes] : item.data) {
            if (type == pasteboard_type::plainText) {
                return std::string(bytes.begin(), bytes.end());
            }
        }
    }
    return std::nullopt;
}

void SimDesktop::bridgeLater() {
    // With no bridge, applications see each write at once.
    if (!bridgeDelay) {
        bridged_ = pasteboard_;
        return;
    }
    bridgeSettled_ = false;
    // Each write gets a number, and only the timer of the latest write copies it across. With a
    // delay of 0.5, writes at 0 and 0.1 cause one copy at 0.6, and writeSettled() stays false
    // until then.
    const int write = ++bridgeWrites_;
    scheduler_.schedule(*bridgeDelay, [this, write] {
        if (write == bridgeWrites_) {
            bridged_ = pasteboard_;
            bridgeSettled_ = true;
        }
    });
}

std::optional<std::vector<ProcessId>> SimDesktop::contentFetchers() {
    // Otherwise the list holds the pids that fetched since the last write. Every write clears it,
    // another application's copy included.
    if (fetchersUnknown) {
        return std::nullopt;
    }
    return fetchers_;
}

void SimDesktop::fetchPasteboard(ProcessId pid) {
    // Fetches of content another application copied are not recorded.
    if (coreOwns_) {
        fetchers_.push_back(pid);
    }
}

// ---- keyboard ----

KeyboardAccess SimDesktop::access() const {
    // A keyboard that needs no allowing is always granted.
    return keyboardNeedsAccess ? keyboardAccess_ : KeyboardAccess::granted;
}

void SimDesktop::requestAccess(std::optional<std::string> restoreToken) {
    // A request is ignored while one is pending or access is granted, so only notRequested and
    // refused states start a new one.
    if (!keyboardNeedsAccess || keyboardAccess_ == KeyboardAccess::granted ||
        keyboardAccess_ == KeyboardAccess::requesting) {
        return;
    }
    keyboardAccessRequests.push_back(restoreToken);
    keyboardAccess_ = KeyboardAccess::requesting;
    // Observers hear once on the next loop turn of the requesting state, and again when the answer
    // lands after keyboardAccessDelay.
    scheduler_.schedule(0, [this] { keyboardAccessObservers_.notify(); });
    scheduler_.schedule(keyboardAccessDelay, [this] {
        keyboardAccess_ = keyboardAccessAnswer;
        // A refusal leaves the previous restore token in place.
        if (keyboardAccess_ == KeyboardAccess::granted) {
            restoreToken_ = nextRestoreToken;
        }
        keyboardAccessObservers_.notify();
    });
}

std::unique_ptr<Subscription> SimDesktop::observeAccess(std::function<void()> handler) {
    if (!keyboardNeedsAccess) {
        return nullptr; // a keyboard nobody must allow: its access never changes
    }
    return keyboardAccessObservers_.add(std::move(handler));
}

bool SimDesktop::postPasteShortcut() {
    // A refused or failing shortcut schedules nothing and is not counted.
    if (access() != KeyboardAccess::granted || shortcutFails) {
        return false;
    }
    ++pasteShortcutsPosted;
    // The focused application handles the key a little later and inserts the plain text.
    scheduler_.schedule(pasteLatency, [this] {
        // The focused element is read when the key is handled, not when it was posted, so a focus
        // change in between redirects the paste.
        auto element = focused_.lock();
        if (!element || element->isDetached() || element->ignoresPaste) {
            return;
        }
        // Whatever is on the pasteboard at this moment, as the application sees it, is what
        // gets pasted.
        if (coreOwns_ && bridgeSettled_) {
            fetchers_.push_back(element->application()->pid());
        }
        // With a bridge the text comes from bridged_, which neither counts as a text read nor goes
        // unanswered. Without one, string() applies both. The text is appended to the control's
        // existing text.
        if (const auto text = bridgeDelay ? bridgedText() : string()) {
            element->attributes.value = element->text() + *text;
        }
    });
    return true;
}

bool SimDesktop::postClearShortcut() {
    if (access() != KeyboardAccess::granted || shortcutFails) {
        return false;
    }
    ++clearShortcutsPosted;
    // Like a paste, the clear lands on whatever is focused when it is handled.
    scheduler_.schedule(pasteLatency, [this] {
        auto element = focused_.lock();
        if (element && !element->isDetached() && !element->ignoresPaste) {
            element->attributes.value = std::string();
        }
    });
    return true;
}

// ---- screen ----

void SimDesktop::shareableDisplays(std::function<void(std::optional<std::vector<Display>>)> done) {
    // The result is taken at call time. Later changes to displays do not affect a pending answer.
    std::optional<std::vector<Display>> result;
    if (!displayQueryFails) {
        result = displays;
    }
    scheduler_.schedule(0, [done = std::move(done), result] { done(result); });
}

void SimDesktop::captureImage(const Display& /*display*/, const CaptureConfiguration& configuration,
                              std::function<void(std::optional<Image>)> done) {
    // The configuration is recorded even when the capture then fails.
    captures.push_back(configuration);
    std::optional<Image> image;
    if (!captureFails) {
        // The image holds one byte per pixel, width × height bytes, all 255. For 100 × 50 that is
        // 5000 bytes.
        image = Image{configuration.width, configuration.height,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(configuration.width) *
                                                    static_cast<std::size_t>(configuration.height),
                                                255)};
    }
    scheduler_.schedule(0.005, [done = std::move(done), image = std::move(image)] { done(image); });
}

void SimDesktop::recognizeText(Image /*image*/,
                               std::function<void(std::optional<std::vector<std::string>>)> done) {
    ++recognitionRequests;
    // The lines are copied now, and the answer comes 5 ms later. Absent recognizedLines gives a
    // failed recognition.
    scheduler_.schedule(0.005, [done = std::move(done), lines = recognizedLines] { done(lines); });
}

} // namespace penwright::sim
