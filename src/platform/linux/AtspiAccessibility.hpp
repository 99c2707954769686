#pragma once

#include "platform/Accessibility.hpp"
#include "platform/Workspace.hpp"
#include "platform/linux/AtspiFocusTracker.hpp"
#include "platform/linux/AtspiProcesses.hpp"
#include "platform/linux/AtspiTreeCache.hpp"
#include "platform/linux/AtspiTrust.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;

namespace penwright::linux_platform {

class AtspiEventStream;
class GlibScheduler;

// Other applications' controls through AT-SPI (libatspi), in the accessibility vocabulary of
// the core. How each attribute is read:
//
//   role             the libatspi role, mapped by axRoleName (AtspiRoles.hpp)
//   title            the accessible name; else the names of the LABELLED_BY targets (GTK 3
//                    names an entry only through that relation). GTK 4's class-name stand-in
//                    for an unnamed control ("GtkEntry") is no title.
//   description      the accessible description (Qt puts placeholders and tooltips here)
//   placeholder      the object attribute "placeholder-text" (GTK)
//   help             none: AT-SPI has no such text
//   roleDescription  the localized role name
//   identifier       the accessible id; an empty one is absent
//   value            a check box: 1 or 0 (its CHECKED state); else the whole text of the Text
//                    interface (read with an explicit length: GTK 4 answers "" to -1); else the
//                    current value of the Value interface. A password field has none.
//   editable         the EDITABLE state; false for a password field
//   parent, children the tree; at most maxChildren children are read (childCount, childAt and
//                    indexInParent read single places, without that bound). What was read is
//                    kept until any application reports a change of shape (AtspiTreeCache).
//   focusedWindow    (of an application) its window with the ACTIVE state
//   mainWindow       (of an application) that window, else its first window
//   frame            Component extents in screen coordinates; none for GTK 4, whose extents
//                    are relative to the window whatever is asked (its window's place on the
//                    screen is unknown here). With window coordinates (Wayland, where no client
//                    knows where its window is), the extents relative to the window, GTK 4's
//                    too: framesAreScreenPositions() then says false.
//
// A value can be set in a control with the EditableText interface and the EDITABLE state, and
// in a check box with an action ("1"/"0": clicked when it differs). A password field is never
// settable.
//
// Penwright's own process is never asked anything: its accessibility bridge runs on the very
// thread that would wait for the answer. Every read of such an element fails.
class AtspiAccessibility final : public AccessibilityProviding, public FocusObserving {
public:
    static constexpr int maxChildren = 500;
    // A control deeper than this below its window is not looked at for an automatic fill.
    static constexpr int maxAncestors = 256;

    // What frames are measured from: the screen (X11) or the control's window (Wayland).
    enum class FrameCoordinates { screen, window };

    // `ownProcessId` is the process never queried (this one unless told otherwise).
    explicit AtspiAccessibility(GlibScheduler& scheduler, ProcessId ownProcessId = 0);
    ~AtspiAccessibility() override;
    AtspiAccessibility(const AtspiAccessibility&) = delete;
    AtspiAccessibility& operator=(const AtspiAccessibility&) = delete;

    // The session bus reaches the accessibility bus and the session's switch is on.
    bool isTrusted() override;
    // Turns the session's switch on; applications already running may need a restart to show
    // up. Returns the new state.
    bool requestTrust() override;

    Element focusedElement() override;
    Element applicationElement(ProcessId pid) override;
    std::optional<AttributeValue> attribute(const Element& element, AXAttribute attribute) override;
    std::optional<std::size_t> childCount(const Element& element) override;
    Element childAt(const Element& element, std::size_t index) override;
    std::optional<std::size_t> indexInParent(const Element& element) override;
    // Through the Collection interface (AtspiFieldSearch.hpp), where the application has one.
    std::optional<std::vector<Element>>
    fieldCandidates(const Element& root, std::span<const std::string_view> roles) override;
    std::optional<Rect> frame(const Element& element) override;
    // SHOWING and VISIBLE; the window is the ancestor whose parent is the application, ACTIVE
    // or not, its frame read as frame() reads; web content lies below a DOCUMENT_WEB or
    // DOCUMENT_FRAME object. Absent when the window cannot be reached.
    std::optional<ElementExposure> exposure(const Element& element) override;
    bool framesAreScreenPositions() override {
        return frameCoordinates_ == FrameCoordinates::screen;
    }
    bool isValueSettable(const Element& element) override;
    bool setValue(const Element& element, std::string_view value) override;
    bool focus(const Element& element) override;
    bool isFocused(const Element& element) override;
    ProcessId processId(const Element& element) override;
    std::int64_t token(const Element& element) override;

    // Focus changes, window activations and added or removed children in `pid`'s windows. A
    // burst of events reaches `handler` once, on the main loop.
    std::unique_ptr<Subscription> observe(ProcessId pid, std::function<void()> handler) override;

    ProcessId ownProcessId() const { return ownProcessId_; }
    // The processes whose applications are on the accessibility bus now (this one included).
    std::set<ProcessId> accessibleProcesses();
    // How long the shape of a tree, once read, is trusted while no application reports a change
    // (AtspiTreeCache).
    void setTreeCacheAge(std::chrono::milliseconds age) { tree_.setMaxAge(age); }
    // Screen coordinates unless told otherwise.
    void setFrameCoordinates(FrameCoordinates coordinates) { frameCoordinates_ = coordinates; }
    // Which process the window system has in front (X11Workspace::frontmostProcessId): the
    // focused control is looked for there, whatever stale focus other toolkits still report.
    void setFrontmostProcess(AtspiFocusTracker::FrontmostProcess frontmost) {
        focusTracker_.setFrontmostProcess(std::move(frontmost));
    }

private:
    struct Observers;
    class ObserverSubscription;

    // The libatspi object behind an element; null for foreign elements and Penwright's own.
    AtspiAccessible* usable(const Element& element);
    void dispatch(const AtspiEvent& event);

    GlibScheduler& scheduler_;
    ProcessId ownProcessId_;
    AtspiProcesses processes_;
    AtspiFocusTracker focusTracker_;
    AtspiTrust trust_;
    AtspiTreeCache tree_;
    std::shared_ptr<Observers> observers_;
    std::unique_ptr<AtspiEventStream> events_;
    FrameCoordinates frameCoordinates_ = FrameCoordinates::screen;
};

} // namespace penwright::linux_platform
