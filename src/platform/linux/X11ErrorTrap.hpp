#pragma once

typedef struct _XDisplay Display;

namespace penwright::linux_platform {

// Collects the X errors of the requests made on its display while alive, instead of letting
// Xlib's default handler end the process (a BadWindow for a window that just closed, a BadMatch
// for a strip the screen no longer holds, a BadAccess for a refused grab). Traps nest per
// display: the innermost trap of the display an error came from gets it, so connections used on
// different threads never see each other's errors. Errors of a display with no trap go to the
// handler that was installed before ours.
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
    int firstError_ = 0;
};

} // namespace penwright::linux_platform
