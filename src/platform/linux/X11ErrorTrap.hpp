#pragma once

typedef struct _XDisplay Display;

namespace penwright::linux_platform {

// Collects the X errors of the requests made while alive, instead of letting Xlib's default
// handler end the process (a BadWindow for a window that just closed, a BadMatch for a strip
// the screen no longer holds, a BadAccess for a refused grab). Traps nest: the innermost one
// gets the errors. Xlib's handler is process-wide; use traps on the main thread only.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(::Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Both wait for the server's answers to everything sent so far.
    bool failed();
    // The first error code, 0 (Success) when none.
    int firstError();

private:
    friend int recordX11Error(::Display*, void*);

    ::Display* display_;
    X11ErrorTrap* outer_;
    int (*previousHandler_)(::Display*, void*);
    int firstError_ = 0;
};

} // namespace penwright::linux_platform
