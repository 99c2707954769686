#pragma once

#include "platform/IdleRelease.hpp"
#include "platform/ScreenCapture.hpp"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace penwright::linux_platform {

class GlibScheduler;

// Text recognition with Tesseract (English, LSTM engine) on one worker thread of its own, which
// starts with the first request and loads the text module (TextModuleApi.hpp) and the model
// then; without the module every request answers nothing. The model (about 20 MB) is let go
// once `idleSeconds` pass without a request and loaded again by the next one. Results come back
// on the main loop through the scheduler, which must outlive the recogniser. Destroying the
// recogniser waits for the request in progress and drops every completion not yet delivered.
// Requests come from the main loop's thread.
class TesseractRecognizer final : public TextRecognizing {
public:
    static constexpr double defaultIdleSeconds = 60;

    explicit TesseractRecognizer(GlibScheduler& scheduler, double idleSeconds = defaultIdleSeconds);
    // The module looked for at these paths instead of where the program's are.
    TesseractRecognizer(GlibScheduler& scheduler, double idleSeconds,
                        std::vector<std::string> modulePaths);
    ~TesseractRecognizer() override;
    TesseractRecognizer(const TesseractRecognizer&) = delete;
    TesseractRecognizer& operator=(const TesseractRecognizer&) = delete;

    void recognizeText(Image image,
                       std::function<void(std::optional<std::vector<std::string>>)> done) override;

    // Whether the model is in memory now, and how many times it was loaded (any thread).
    bool modelLoaded();
    int modelLoads();

private:
    struct Request {
        Image image;
        std::function<void(std::optional<std::vector<std::string>>)> done;
    };
    void run();

    GlibScheduler& scheduler_;
    const std::vector<std::string> modulePaths_;
    // Read and written on the main loop only: whether completions may still be delivered.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> requests_;
    bool stopping_ = false;
    bool releaseRequested_ = false;
    bool loaded_ = false;
    int loads_ = 0;
    std::thread worker_;
    IdleRelease idle_;
};

} // namespace penwright::linux_platform
