/*
 * Picks the accessibility, workspace, clipboard, keyboard and screen-capture backends for the
 * session kind and keeps them alive together. open checks that the accessibility bus is reachable
 * and opens the X display before it constructs anything. The constructor either wires up the full
 * X11 set, or on Wayland fills each slot from the given or compositor backends, then the XWayland
 * display, then an implementation that refuses every action. The pasteboard_, keyboard_ and
 * screen_ pointers are fixed at construction to whichever owned object serves, so their accessors
 * never branch.
 */
#include "platform/linux/SessionServices.hpp"

#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/PortalRemoteDesktop.hpp"
#include "platform/linux/SessionDetection.hpp"
#include "platform/linux/UnavailableServices.hpp"
#include "platform/linux/WlrBackends.hpp"

#include <cstdlib>
#include <gio/gio.h>

namespace penwright::linux_platform {
namespace {

// The compositor's own clipboard and keyboard where it offers them (wlroots data-control and
// virtual keyboard), for both programs at once; each falls back on its own where it is missing.
SessionServices::WaylandBackends compositorBackends(GlibScheduler& scheduler) {
    // Made shared so it fits the type-erased owner; the pasteboard and keyboard are moved out
    // first, and the owner then keeps the rest of the object alive for as long as the services
    // hold it.
    auto wlr = std::make_shared<WlrBackends>(WlrBackends::open(scheduler.context()));
    SessionServices::WaylandBackends backends;
    backends.pasteboard = std::move(wlr->pasteboard);
    backends.keyboard = std::move(wlr->keyboard);
    backends.owner = std::move(wlr);
    return backends;
}

} // namespace

bool SessionServices::accessibilityReachable(SessionKind kind) {
    // X11 sessions reach AT-SPI through the display, so no probe is needed.
    if (kind == SessionKind::x11) {
        return true;
    }
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address != nullptr && *address) {
        return true;
    }
    // With no usable AT_SPI_BUS_ADDRESS, the session bus is opened only to learn whether it
    // exists, and the reference is dropped at once.
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    g_object_unref(bus);
    return true;
}

std::unique_ptr<SessionServices> SessionServices::open(SessionKind kind, GlibScheduler& scheduler,
                                                       WaylandBackends wayland) {
    // Checked first, so no display is opened for a session that could not be served anyway.
    if (!accessibilityReachable(kind)) {
        return nullptr;
    }
    // On Wayland the display, when there is one, is XWayland's.
    auto x11 = X11Connection::open();
    // On Wayland a failed XWayland open is tolerated: x11 stays null and each slot falls back
    // further in the constructor.
    if (!x11 && kind == SessionKind::x11) {
        return nullptr;
    }
    return std::make_unique<SessionServices>(kind, std::move(x11), scheduler, std::move(wayland));
}

SessionServices::SessionServices(SessionKind kind, std::unique_ptr<X11Connection> x11,
                                 GlibScheduler& scheduler, WaylandBackends wayland)
    : kind_(kind), x11_(std::move(x11)), accessibility_(scheduler) {
    // x11_ is dereferenced unchecked on this branch; open guarantees it is non-null for X11
    // sessions.
    if (kind_ == SessionKind::x11) {
        x11Workspace_ = std::make_unique<X11Workspace>(*x11_);
        x11Keyboard_ = std::make_unique<X11Keyboard>(*x11_);
        x11Pasteboard_ = std::make_unique<X11Pasteboard>(*x11_);
        x11Screen_ = std::make_unique<X11ScreenCapture>(*x11_, scheduler);
        pasteboard_ = x11Pasteboard_.get();
        keyboard_ = x11Keyboard_.get();
        screen_ = x11Screen_.get();
        accessibility_.setFrontmostProcess([this] { return x11Workspace_->frontmostProcessId(); });
        return;
    }

    // Compositor backends are opened only when the caller gave neither; giving just one leaves the
    // other slot empty, so it falls to the portal or X11 below.
    if (!wayland.pasteboard && !wayland.keyboard) {
        wayland = compositorBackends(scheduler);
    }
    // Taken before the backends are stored; declared before otherKeyboard_ and otherPasteboard_,
    // so it is destroyed after them.
    waylandOwner_ = std::move(wayland.owner);
    accessibility_.setFrameCoordinates(AtspiAccessibility::FrameCoordinates::window);
    atspiWorkspace_ = std::make_unique<AtspiWorkspace>(scheduler);
    accessibility_.setFrontmostProcess([this] { return atspiWorkspace_->frontmostProcessId(); });
    // The portal is tried only when neither the caller nor the compositor supplied a keyboard.
    if (!wayland.keyboard) {
        // GNOME and KDE: keys through the desktop portal, into native and XWayland windows
        // alike, once the user allows it.
        wayland.keyboard = PortalRemoteDesktop::onSessionBus(scheduler, sessionProbeTimeout);
    }
    // Each slot prefers the Wayland backend, then the XWayland display, then a refusing
    // implementation; exactly one branch fills it.
    if (wayland.keyboard) {
        otherKeyboard_ = std::move(wayland.keyboard);
    } else if (x11_) {
        x11Keyboard_ = std::make_unique<X11Keyboard>(*x11_);
    } else {
        otherKeyboard_ = std::make_unique<UnavailableKeyboard>();
    }
    if (wayland.pasteboard) {
        otherPasteboard_ = std::move(wayland.pasteboard);
    } else if (x11_) {
        // GNOME bridges the Wayland clipboard to XWayland's both ways: copies made in native
        // windows are seen there, and native windows paste what we own there.
        x11Pasteboard_ = std::make_unique<X11Pasteboard>(*x11_);
        x11Pasteboard_->setBridgedToWayland(true);
    } else {
        otherPasteboard_ = std::make_unique<UnavailablePasteboard>();
    }
    otherScreen_ = std::make_unique<UnavailableScreenCapture>(scheduler);
    // Exactly one of x11Keyboard_ and otherKeyboard_ was made above (likewise for the pasteboard),
    // so the pointer names whichever exists.
    keyboard_ = x11Keyboard_ ? static_cast<KeyboardSynthesizing*>(x11Keyboard_.get())
                             : otherKeyboard_.get();
    pasteboard_ = x11Pasteboard_ ? static_cast<PasteboardProviding*>(x11Pasteboard_.get())
                                 : otherPasteboard_.get();
    screen_ = otherScreen_.get();
}

SessionServices::~SessionServices() = default;

// x11Workspace_ exists only on X11 sessions and atspiWorkspace_ only on Wayland ones, so exactly
// one is dereferenced.
WorkspaceProviding& SessionServices::workspace() {
    if (x11Workspace_) {
        return *x11Workspace_;
    }
    return *atspiWorkspace_;
}

std::optional<ProcessId> SessionServices::frontmostProcessId() {
    return x11Workspace_ ? x11Workspace_->frontmostProcessId()
                         : atspiWorkspace_->frontmostProcessId();
}

} // namespace penwright::linux_platform
