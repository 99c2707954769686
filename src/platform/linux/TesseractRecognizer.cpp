/*
 * Runs text recognition on a single background thread fed by a mutex-guarded queue. recognizeText,
 * on the main loop, marks the recogniser busy, queues the image with its completion and starts the
 * worker on first use. The worker loads the module once, loads the model before the first request
 * after each release, recognises an upscaled copy and posts the result back through the scheduler.
 * The idle callback asks the worker to unload the model, and a new request cancels that ask. The
 * shared alive_ flag lets completions already posted be dropped once the recogniser is destroyed.
 */
#include "platform/linux/TesseractRecognizer.hpp"

#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/ImageScaling.hpp"
#include "platform/linux/LoadableModule.hpp"
#include "platform/linux/TextModuleApi.hpp"

#include <malloc.h>
#include <string_view>

namespace penwright::linux_platform {
namespace {

// Small labels read far better at twice their size.
constexpr int upscale = 2;
// Screen text is about 96 dpi; upscaled, twice that.
constexpr int sourceResolution = 96 * upscale;

// Splits on '\n', trims trailing spaces and carriage returns, and drops lines left empty; "ab
// \r\n\n c\n" gives "ab" and " c", since leading spaces stay.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            result.emplace_back(line);
        }
        // A text with no final newline ends after its last line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return result;
}

std::optional<std::vector<std::string>> recognize(const PenwrightTextModule& module, void* engine,
                                                  const Image& image) {
    // Refuses empty images and buffers shorter than width times height bytes; the product is taken
    // in size_t so large sizes cannot overflow int.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return std::nullopt;
    }
    // A 40x12 label becomes 80x24 and is passed at 192 dpi, matching its doubled size.
    const Image large = scaled(image, image.width * upscale, image.height * upscale);
    char* text =
        module.recognize(engine, large.pixels.data(), large.width, large.height, sourceResolution);
    if (text == nullptr) {
        return std::nullopt;
    }
    // Copied into strings before the module frees its buffer.
    auto result = lines(text);
    module.freeText(text);
    return result;
}

// The module, loaded on the worker by its first request; null when it cannot be.
const PenwrightTextModule* loadModule(const std::vector<std::string>& paths) {
    const auto entry = LoadableModule::entryPoint(paths, penwrightTextModuleEntry);
    if (!entry) {
        return nullptr;
    }
    const auto* module = reinterpret_cast<PenwrightTextModuleEntry>(*entry)();
    // Null also when the module reports a version other than the one this program was built
    // against.
    return module != nullptr && module->version == penwrightTextModuleVersion ? module : nullptr;
}

} // namespace

TesseractRecognizer::TesseractRecognizer(GlibScheduler& scheduler, double idleSeconds)
    : TesseractRecognizer(scheduler, idleSeconds,
                          LoadableModule::candidates(penwrightTextModuleFile)) {}

TesseractRecognizer::TesseractRecognizer(GlibScheduler& scheduler, double idleSeconds,
                                         std::vector<std::string> modulePaths)
    : scheduler_(scheduler), modulePaths_(std::move(modulePaths)),
      idle_(scheduler, idleSeconds, [this] {
          {
              // Runs from the scheduler; the worker unloads only if the queue is still empty when
              // it wakes.
              std::lock_guard lock(mutex_);
              releaseRequested_ = true;
          }
          wake_.notify_one();
      }) {}

// alive_ is cleared first so posted completions are dropped; the worker then stops after its
// current request, and queued requests are discarded without their completions running.
TesseractRecognizer::~TesseractRecognizer() {
    *alive_ = false;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void TesseractRecognizer::recognizeText(
    Image image, std::function<void(std::optional<std::vector<std::string>>)> done) {
    // Matched by idle_.end() when the completion is delivered on the main loop.
    idle_.begin();
    auto finished = [this, done = std::move(done)](auto result) {
        idle_.end();
        done(std::move(result));
    };
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(Request{std::move(image), std::move(finished)});
        releaseRequested_ = false; // a release asked for just now would only reload the model
    }
    // Started on the first request and then kept until destruction.
    if (!worker_.joinable()) {
        worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

bool TesseractRecognizer::modelLoaded() {
    std::lock_guard lock(mutex_);
    return loaded_;
}

int TesseractRecognizer::modelLoads() {
    std::lock_guard lock(mutex_);
    return loads_;
}

void TesseractRecognizer::run() {
    // Loaded on the worker, so the libraries come in only with the first request; prepareThread
    // runs on this same thread.
    const PenwrightTextModule* module = loadModule(modulePaths_);
    if (module != nullptr) {
        module->prepareThread();
    }
    void* engine = nullptr;
    bool ready = false;
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock,
                       [this] { return stopping_ || !requests_.empty() || releaseRequested_; });
            // A stop ends the loop even with requests still queued.
            if (stopping_) {
                break;
            }
            // A release is honoured only with the queue empty; the unload runs outside the lock so
            // new requests can be queued meanwhile.
            if (requests_.empty()) {
                releaseRequested_ = false;
                loaded_ = false;
                lock.unlock();
                if (engine != nullptr) {
                    module->unload(engine);
                    engine = nullptr;
                }
                ready = false;
                // The model's pages go back to the system, not only to this thread's arena.
                malloc_trim(0);
                continue;
            }
            request = std::move(requests_.front());
            requests_.pop_front();
            // The counters change under the lock, before the load itself, so modelLoaded and
            // modelLoads read them consistently from any thread.
            if (!ready) {
                loaded_ = true;
                ++loads_;
            }
        }
        if (!ready) {
            // With no module or a model that will not load, ready still becomes true: the load is
            // not retried until the next release, and each request answers nullopt.
            engine = module != nullptr ? module->load() : nullptr;
            ready = true;
        }
        auto result = engine != nullptr ? recognize(*module, engine, request.image) : std::nullopt;
        // Drops the pixels before posting, so they are not held while the worker waits.
        request.image = Image();
        // The copied shared_ptr keeps the flag valid after the recogniser is gone, and it is
        // checked on the main loop.
        scheduler_.post(
            [alive = alive_, done = std::move(request.done), result = std::move(result)]() mutable {
                if (*alive) {
                    done(std::move(result));
                }
            });
    }
    // Reached only on stop.
    if (engine != nullptr) {
        module->unload(engine);
    }
}

} // namespace penwright::linux_platform
