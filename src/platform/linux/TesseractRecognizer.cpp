#include "platform/linux/TesseractRecognizer.hpp"

#include "platform/linux/GlibScheduler.hpp"
#include "platform/linux/ImageScaling.hpp"

#include <dlfcn.h>
#include <leptonica/allheaders.h>
#include <malloc.h>
#include <string_view>
#include <tesseract/baseapi.h>

namespace penwright::linux_platform {
namespace {

// Small labels read far better at twice their size.
constexpr int upscale = 2;
// Screen text is about 96 dpi; upscaled, twice that.
constexpr int sourceResolution = 96 * upscale;
// The strip holds the label beside the field but often also a heading above, the next field's
// label or placeholder below and a label further right. Reading it as one line garbles all of
// them (even the label beside the field); sparse text reads each group of words on its own.
constexpr auto pageSegmentation = tesseract::PSM_SPARSE_TEXT;

// Debian's libtesseract runs its LSTM in OpenMP teams of up to ten threads. On a busy desktop
// that costs more than it saves (4-8 ms per strip alone, 12-47 ms with the teams), and setting
// OMP_THREAD_LIMIT from main() is too late: libgomp reads its environment when it is loaded,
// before main. Allowing no active parallel level on the worker makes every team a team of one.
// libgomp arrives only as libtesseract's own dependency, hence the lookup instead of a link.
void keepOpenMpSingleThreaded() {
    using SetLevels = void (*)(int);
    if (auto* set = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) {
        set(0);
    }
}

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
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return result;
}

std::optional<std::vector<std::string>> recognize(tesseract::TessBaseAPI& api, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return std::nullopt;
    }
    const Image large = scaled(image, image.width * upscale, image.height * upscale);
    api.SetPageSegMode(pageSegmentation);
    api.SetImage(large.pixels.data(), large.width, large.height, 1, large.width);
    api.SetSourceResolution(sourceResolution);
    std::unique_ptr<char[]> text(api.GetUTF8Text());
    api.Clear();
    if (!text) {
        return std::nullopt;
    }
    return lines(text.get());
}

} // namespace

TesseractRecognizer::TesseractRecognizer(GlibScheduler& scheduler, double idleSeconds)
    : scheduler_(scheduler), idle_(scheduler, idleSeconds, [this] {
          {
              std::lock_guard lock(mutex_);
              releaseRequested_ = true;
          }
          wake_.notify_one();
      }) {}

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
    keepOpenMpSingleThreaded();
    // Leptonica's and Tesseract's diagnostics would otherwise go to stderr.
    setMsgSeverity(L_SEVERITY_NONE);
    std::unique_ptr<tesseract::TessBaseAPI> api;
    bool ready = false;
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock,
                       [this] { return stopping_ || !requests_.empty() || releaseRequested_; });
            if (stopping_) {
                return;
            }
            if (requests_.empty()) {
                releaseRequested_ = false;
                loaded_ = false;
                lock.unlock();
                api.reset();
                // The dictionaries outlive every TessBaseAPI in a library-wide cache.
                tesseract::TessBaseAPI::ClearPersistentCache();
                // The model's pages go back to the system, not only to this thread's arena.
                malloc_trim(0);
                continue;
            }
            request = std::move(requests_.front());
            requests_.pop_front();
            if (!api) {
                loaded_ = true;
                ++loads_;
            }
        }
        if (!api) {
            api = std::make_unique<tesseract::TessBaseAPI>();
            ready = api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) == 0;
            api->SetVariable("debug_file", "/dev/null");
        }
        auto result = ready ? recognize(*api, request.image) : std::nullopt;
        request.image = Image();
        scheduler_.post(
            [alive = alive_, done = std::move(request.done), result = std::move(result)]() mutable {
                if (*alive) {
                    done(std::move(result));
                }
            });
    }
}

} // namespace penwright::linux_platform
