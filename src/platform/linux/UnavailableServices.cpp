/*
 * Answers each request for a service the session lacks with nothing, and never inline: the
 * completion is scheduled with zero delay, so callers see the usual asynchronous order.
 */
#include "platform/linux/UnavailableServices.hpp"

namespace penwright::linux_platform {

void UnavailableScreenCapture::shareableDisplays(
    std::function<void(std::optional<std::vector<Display>>)> done) {
    scheduler_.schedule(0, [done = std::move(done)] { done(std::nullopt); });
}

void UnavailableScreenCapture::captureImage(const Display&, const CaptureConfiguration&,
                                            std::function<void(std::optional<Image>)> done) {
    scheduler_.schedule(0, [done = std::move(done)] { done(std::nullopt); });
}

// There is no focus to restore; the callback is only deferred.
void CompositorWindowFocus::returnFocus(std::function<void()> whenActive) {
    scheduler_.schedule(0, std::move(whenActive));
}

} // namespace penwright::linux_platform
