#pragma once

#include "platform/Scheduling.hpp"
#include "platform/ScreenCapture.hpp"

namespace penwright::linux_platform {

class X11Connection;

// The X screen as the text-recognition fallback reads it: one display per X screen (X11 points
// are pixels), and grey captures of a strip of the root window. Only the window under the
// field is kept (everything around it is painted white) and the field itself is blanked: both
// leave the recogniser just the texts that describe the field.
class X11ScreenCapture final : public ScreenCapturing {
public:
    X11ScreenCapture(X11Connection& connection, Scheduling& scheduler);

    void shareableDisplays(std::function<void(std::optional<std::vector<Display>>)> done) override;
    void captureImage(const Display& display, const CaptureConfiguration& configuration,
                      std::function<void(std::optional<Image>)> done) override;

    // The capture itself, synchronously: what captureImage() delivers.
    std::optional<Image> capture(const Display& display, const CaptureConfiguration& configuration);

    // Whether the screen can be read at all (one pixel of the root window): on X11 nothing asks
    // for permission, but a server may refuse (XACE policies, a Wayland session's XWayland).
    bool canCapture();

private:
    X11Connection& connection_;
    Scheduling& scheduler_;
};

} // namespace penwright::linux_platform
