#include "cli/DesktopSession.hpp"

#include <ostream>

namespace penwright::cli {

// TODO: the X11 screen with Tesseract recognition is not in the Linux library yet. Until it
// is, this reads nothing: --ocr leaves an unclassified control unknown.
struct DesktopSession::OtherServices final : ScreenCapturing, TextRecognizing {
    explicit OtherServices(Scheduling& loop) : scheduler(loop) {}

    // Completions run on the main loop, never inside the call.
    void shareableDisplays(std::function<void(std::optional<std::vector<Display>>)> done) override {
        scheduler.schedule(0, [done = std::move(done)] { done(std::nullopt); });
    }
    void captureImage(const Display&, const CaptureConfiguration&,
                      std::function<void(std::optional<Image>)> done) override {
        scheduler.schedule(0, [done = std::move(done)] { done(std::nullopt); });
    }
    void recognizeText(Image,
                       std::function<void(std::optional<std::vector<std::string>>)> done) override {
        scheduler.schedule(0, [done = std::move(done)] { done(std::nullopt); });
    }

    Scheduling& scheduler;
};

std::unique_ptr<DesktopSession> DesktopSession::open(std::ostream& err) {
    auto x11 = linux_platform::X11Connection::open();
    if (!x11) {
        err << "penwright-cli: no X display (is DISPLAY set?)\n";
        return nullptr;
    }
    std::unique_ptr<DesktopSession> session(new DesktopSession(std::move(x11)));
    // Whatever libatspi and the X connection have queued already.
    session->scheduler_.runPending();
    return session;
}

DesktopSession::DesktopSession(std::unique_ptr<linux_platform::X11Connection> x11)
    : x11_(std::move(x11)), accessibility_(scheduler_), workspace_(*x11_), keyboard_(*x11_),
      pasteboard_(*x11_), others_(std::make_unique<OtherServices>(scheduler_)) {
    accessibility_.setFrontmostProcess([this] { return workspace_.frontmostProcessId(); });
}

DesktopSession::~DesktopSession() = default;

PlatformServices DesktopSession::services() {
    return PlatformServices{scheduler_,  accessibility_, workspace_, accessibility_,
                            pasteboard_, keyboard_,      *others_,   *others_};
}

} // namespace penwright::cli
