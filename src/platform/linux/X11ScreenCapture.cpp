/*
 * Captures part of an X screen's root window as a grey image for text recognition, keeps only the
 * top-level window under a field, blanks the field, then scales to the configured size.
 * shareableDisplays lists one display per X screen, default screen first. captureImage runs
 * capture synchronously but hands the result over through the scheduler, so the callback runs on a
 * later turn. CaptureArea clips the requested rectangle to the screen; the clipped part is read
 * with XGetImage under an error trap, turned grey and placed on a white image of the requested
 * size, so positions keep the request's coordinates.
 */
#include "platform/linux/X11ScreenCapture.hpp"

#include "platform/linux/CaptureArea.hpp"
#include "platform/linux/GreyConversion.hpp"
#include "platform/linux/ImageMasking.hpp"
#include "platform/linux/ImageScaling.hpp"
#include "platform/linux/X11Connection.hpp"
#include "platform/linux/X11ErrorTrap.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>
#include <span>

namespace penwright::linux_platform {
namespace {

// XGetImage returns an image the caller must free with XDestroyImage; the unique_ptr does so on
// every return path.
struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using XImagePtr = std::unique_ptr<XImage, ImageDeleter>;

// The grey pixels of a ZPixmap image from a true-colour visual; absent for any other kind.
std::optional<Image> grey(const XImage& image, const Visual& visual) {
    // Only true-colour ZPixmap pixels carry their channels as bit fields that masks can split.
    if (visual.c_class != TrueColor || image.format != ZPixmap || image.data == nullptr) {
        return std::nullopt;
    }
    PixelLayout layout;
    layout.width = image.width;
    layout.height = image.height;
    layout.bitsPerPixel = image.bits_per_pixel;
    layout.bytesPerLine = image.bytes_per_line;
    layout.mostSignificantByteFirst = image.byte_order == MSBFirst;
    // An image's masks may be zero, in which case the visual's masks are used.
    layout.redMask = image.red_mask != 0 ? image.red_mask : visual.red_mask;
    layout.greenMask = image.green_mask != 0 ? image.green_mask : visual.green_mask;
    layout.blueMask = image.blue_mask != 0 ? image.blue_mask : visual.blue_mask;
    // bytes_per_line includes line padding, so the span covers whole lines: width 101 at 32 bits
    // per pixel gives at least 404 bytes per line.
    const auto size =
        static_cast<std::size_t>(image.bytes_per_line) * static_cast<std::size_t>(image.height);
    return greyFromTrueColor(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(image.data), size),
        layout);
}

// The top-level window (a child of the root) shown at a root pixel, in root pixels; absent
// over the bare root or an input-only window.
std::optional<PixelRect> windowAt(::Display* display, Window root, int x, int y) {
    int childX = 0;
    int childY = 0;
    Window child = None;
    // Translating from the root to itself reports the root's child that contains the point; None
    // means the bare root.
    if (XTranslateCoordinates(display, root, root, x, y, &childX, &childY, &child) == 0 ||
        child == None) {
        return std::nullopt;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, child, &attributes) == 0 ||
        attributes.c_class != InputOutput || attributes.map_state != IsViewable) {
        return std::nullopt;
    }
    // The attributes' x and y are the border's outer corner while width and height exclude the
    // border, so it is added on both sides: a 300×200 window with a 2-pixel border covers 304×204.
    const int border = attributes.border_width;
    return PixelRect{attributes.x, attributes.y, attributes.width + 2 * border,
                     attributes.height + 2 * border};
}

} // namespace

X11ScreenCapture::X11ScreenCapture(X11Connection& connection, Scheduling& scheduler)
    : connection_(connection), scheduler_(scheduler) {}

void X11ScreenCapture::shareableDisplays(
    std::function<void(std::optional<std::vector<Display>>)> done) {
    ::Display* x = connection_.display();
    const int defaultScreen = DefaultScreen(x);
    std::vector<Display> displays;
    // The default screen first: every screen's root starts at (0, 0), and the one the
    // accessibility frames refer to is the default one.
    for (int offset = 0; offset < ScreenCount(x); ++offset) {
        // With three screens and default screen 1, the order is 1, 2, 0.
        const int screen = (defaultScreen + offset) % ScreenCount(x);
        const int width = DisplayWidth(x, screen);
        const int height = DisplayHeight(x, screen);
        displays.push_back(Display{
            static_cast<std::uint32_t>(screen),
            Rect{0, 0, static_cast<double>(width), static_cast<double>(height)}, width, height});
    }
    // Even though the list is ready now, done is only called through the scheduler.
    scheduler_.schedule(0, [done = std::move(done), displays = std::move(displays)]() mutable {
        done(std::move(displays));
    });
}

void X11ScreenCapture::captureImage(const Display& display,
                                    const CaptureConfiguration& configuration,
                                    std::function<void(std::optional<Image>)> done) {
    auto image = capture(display, configuration);
    scheduler_.schedule(0, [done = std::move(done), image = std::move(image)]() mutable {
        done(std::move(image));
    });
}

std::optional<Image> X11ScreenCapture::capture(const Display& display,
                                               const CaptureConfiguration& configuration) {
    ::Display* x = connection_.display();
    // displayID is the X screen number; any past ScreenCount fails.
    if (display.displayID >= static_cast<std::uint32_t>(ScreenCount(x))) {
        return std::nullopt;
    }
    const int screen = static_cast<int>(display.displayID);
    const auto area =
        CaptureArea::of(display, configuration, DisplayWidth(x, screen), DisplayHeight(x, screen));
    if (!area) {
        return std::nullopt;
    }
    const Window root = RootWindow(x, screen);

    // Nothing that goes wrong here (a window that vanished, a screen that changed size) may
    // end the process: X errors only make the capture fail.
    X11ErrorTrap trap(x);
    XImagePtr raw(XGetImage(x, root, area->onScreen.x, area->onScreen.y,
                            static_cast<unsigned>(area->onScreen.width),
                            static_cast<unsigned>(area->onScreen.height), AllPlanes, ZPixmap));
    if (!raw || trap.failed()) {
        return std::nullopt;
    }
    auto part = grey(*raw, *DefaultVisual(x, screen));
    // Released once the grey copy exists, so the raw pixels are not kept during masking and
    // scaling.
    raw.reset();
    if (!part) {
        return std::nullopt;
    }
    // The offsets place the on-screen part inside the requested rectangle: requested x = -20 and
    // on-screen x = 0 draw it 20 pixels in, leaving a white strip on the left.
    Image image = placedOnWhite(*part, area->onScreen.x - area->requested.x,
                                area->onScreen.y - area->requested.y, area->requested.width,
                                area->requested.height);

    if (configuration.fieldFrame) {
        const Rect& field = *configuration.fieldFrame;
        // The field's centre, in root pixels, picks the window to keep.
        const auto [centreX, centreY] =
            area->rootPoint(field.minX() + field.width / 2, field.minY() + field.height / 2);
        if (const auto window = windowAt(x, root, centreX, centreY); window && !trap.failed()) {
            // The window's root rectangle is moved into image coordinates by subtracting the
            // requested origin.
            paintWhiteOutside(image, PixelRect{window->x - area->requested.x,
                                               window->y - area->requested.y, window->width,
                                               window->height});
        }
        // Blanked after the outside is painted, so the field's own text goes too.
        paintWhite(image, area->imageRect(field));
    }

    // Scaled only when the requested area's size differs from the configured output size.
    if (image.width != configuration.width || image.height != configuration.height) {
        image = scaled(image, configuration.width, configuration.height);
    }
    return image;
}

bool X11ScreenCapture::canCapture() {
    ::Display* x = connection_.display();
    X11ErrorTrap trap(x);
    // Reading a single pixel is enough to learn whether the server refuses GetImage.
    XImagePtr pixel(XGetImage(x, connection_.rootWindow(), 0, 0, 1, 1, AllPlanes, ZPixmap));
    return pixel && !trap.failed();
}

} // namespace penwright::linux_platform
