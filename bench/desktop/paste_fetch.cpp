// How long after a Ctrl+V each browser asks the clipboard's owner for the text, quiet and with
// every processor busy: the window a paste fill must keep serving the clipboard for. Each
// round focuses form.html's e-mail field from the page, takes the clipboard, posts Ctrl+V with
// XTest and times the first request for the text.
//
//   tests/desktop/session.sh build/ci/tests/penwright_paste_fetch [ROUNDS]

#include "desktop/support/BrowserApp.hpp"
#include "desktop/support/FormControls.hpp"
#include "desktop/support/ProcessorLoad.hpp"
#include "desktop/support/RawSelection.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

using namespace penwright::desktop_test;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Acts as the clipboard owner on its own display connection and 1×1 window. textAskedAt_ is the
// state pasteAndTime and serve share: serve stamps it, pasteAndTime clears and reads it.
class ClipboardOwner {
public:
    ClipboardOwner()
        : display_(XOpenDisplay(nullptr)),
          window_(XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0)),
          clipboard_(XInternAtom(display_, "CLIPBOARD", False)),
          targets_(XInternAtom(display_, "TARGETS", False)),
          utf8_(XInternAtom(display_, "UTF8_STRING", False)) {
        XSelectInput(display_, window_, PropertyChangeMask);
    }
    ~ClipboardOwner() {
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }

    // Takes the clipboard, pastes, and returns the milliseconds until the text was asked for.
    std::optional<double> pasteAndTime() {
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        // XSync makes the server record the new owner before the keystroke is sent. serve(50) then
        // answers whatever requests arrive before timing starts.
        XSync(display_, False);
        serve(50);
        const KeyCode control = XKeysymToKeycode(display_, XStringToKeysym("Control_L"));
        const KeyCode v = XKeysymToKeycode(display_, XStringToKeysym("v"));
        // Control down, v down, v up, Control up: the order that makes one Ctrl+V.
        XTestFakeKeyEvent(display_, control, True, CurrentTime);
        XTestFakeKeyEvent(display_, v, True, CurrentTime);
        XTestFakeKeyEvent(display_, v, False, CurrentTime);
        XTestFakeKeyEvent(display_, control, False, CurrentTime);
        XFlush(display_);
        const auto start = SteadyClock::now();
        // Cleared after the 50 ms serve, so a text request answered there is not taken as this
        // paste's.
        textAskedAt_.reset();
        // Serves in 5 ms slices for up to 3 s. If no text request comes, the round yields nullopt.
        while (!textAskedAt_ && SteadyClock::now() - start < std::chrono::seconds(3)) {
            serve(5);
        }
        if (!textAskedAt_) {
            return std::nullopt;
        }
        return std::chrono::duration<double, std::milli>(*textAskedAt_ - start).count();
    }

    // Answers every request for up to `milliseconds`: a browser left waiting for the
    // clipboard stalls, pages included.
    void serve(int milliseconds) {
        const auto end = SteadyClock::now() + std::chrono::milliseconds(milliseconds);
        while (SteadyClock::now() < end) {
            // With nothing queued it polls 1 ms instead of spinning. Each pass handles one event,
            // and the loop ends at the deadline.
            if (XPending(display_) == 0) {
                pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
                poll(&descriptor, 1, 1);
                continue;
            }
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != SelectionRequest) {
                continue;
            }
            const XSelectionRequestEvent& request = event.xselectionrequest;
            // A requestor that names no property gets the answer in the property named after the
            // target.
            const Atom property = request.property != None ? request.property : request.target;
            if (request.target == targets_) {
                // Only TARGETS and UTF8_STRING are offered, so a browser should ask for
                // UTF8_STRING.
                const Atom offered[] = {targets_, utf8_};
                XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered), 2);
                answerSelectionRequest(display_, &request, property);
            } else if (request.target == utf8_) {
                // Only the first text request of a round is timed. Later ones are still answered.
                if (!textAskedAt_) {
                    textAskedAt_ = SteadyClock::now();
                }
                const char text[] = "probe";
                XChangeProperty(display_, request.requestor, property, utf8_, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text), sizeof text - 1);
                answerSelectionRequest(display_, &request, property);
            } else {
                // Any other target is refused with property None.
                answerSelectionRequest(display_, &request, None);
            }
        }
    }

    ::Display* display() { return display_; }

private:
    ::Display* display_;
    Window window_;
    Atom clipboard_;
    Atom targets_;
    Atom utf8_;
    std::optional<SteadyClock::time_point> textAskedAt_;
};

// Takes the samples by value and sorts the copy. Median is at index size/2 and p90 at size*9/10:
// 20 samples give indices 10 and 18. With no samples it prints only the never-fetched line.
void report(const char* browser, const char* condition, std::vector<double> samples, int rounds) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) {
        std::printf("%-9s %-6s never fetched in %d rounds\n", browser, condition, rounds);
        return;
    }
    std::printf("%-9s %-6s Ctrl+V -> text request: median %6.1f ms, p90 %6.1f ms, max %6.1f ms "
                "(%zu/%d fetched)\n",
                browser, condition, samples[samples.size() / 2], samples[(samples.size() * 9) / 10],
                samples.back(), samples.size(), rounds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    // Rounds default to 20 and are at least 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    ClipboardOwner owner;
    for (const Browser browser : {Browser::firefox, Browser::chromium}) {
        PageServer server(webPagesDirectory());
        const auto app = BrowserApp::launch(browser, server, "form.html", owner.display());
        // While the harness waits on the browser, the owner keeps answering clipboard requests in
        // 2 ms slices, so a browser asking meanwhile is not left stalled.
        app->whileWaiting([&] { owner.serve(2); });
        activateWindow(owner.display(), app->windowId());
        // Runs the quiet pass first, then the busy one. load lives only inside the busy iteration,
        // so the processors are loaded only while those rounds run.
        for (const bool loaded : {false, true}) {
            std::optional<ProcessorLoad> load;
            if (loaded) {
                load.emplace(120);
            }
            std::vector<double> samples;
            for (int round = 0; round < rounds; ++round) {
                app->reset();
                app->focusField("email");
                // Serves for 100 ms after focusing, so requests from the reset and focus are
                // answered before the paste is timed.
                owner.serve(100);
                // Rounds with no request within 3 s are left out. report shows them as the gap
                // between fetched and rounds.
                if (const auto elapsed = owner.pasteAndTime()) {
                    samples.push_back(*elapsed);
                }
            }
            report(browserName(browser), loaded ? "busy" : "quiet", samples, rounds);
        }
    }
    return 0;
}
