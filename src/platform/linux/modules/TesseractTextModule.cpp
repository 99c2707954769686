// The text-recognition module (penwright-ocr.so): Tesseract (English, LSTM engine) behind the
// plain entry points of TextModuleApi.hpp. The program loads it on the first OCR and never
// unloads it; the model itself is let go by `unload` when the program's recogniser is idle.

#include "platform/linux/TextModuleApi.hpp"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <leptonica/allheaders.h>
#include <memory>
#include <tesseract/baseapi.h>

namespace penwright::linux_platform {
namespace {

// The strip holds the label beside the field but often also a heading above, the next field's
// label or placeholder below and a label further right. Reading it as one line garbles all of
// them (even the label beside the field); sparse text reads each group of words on its own.
constexpr auto pageSegmentation = tesseract::PSM_SPARSE_TEXT;

// Debian's libtesseract runs its LSTM in OpenMP teams of up to ten threads. On a busy desktop
// that costs more than it saves (4-8 ms per strip alone, 12-47 ms with the teams), and setting
// OMP_THREAD_LIMIT from main() is too late: libgomp reads its environment when it is loaded.
// Allowing no active parallel level on the worker makes every team a team of one. libgomp
// arrives only as libtesseract's own dependency, hence the lookup instead of a link.
void prepareThread() {
    using SetLevels = void (*)(int);
    if (auto* set = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) {
        set(0);
    }
    // Leptonica's and Tesseract's diagnostics would otherwise go to stderr.
    setMsgSeverity(L_SEVERITY_NONE);
}

void* load() {
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        return nullptr;
    }
    api->SetVariable("debug_file", "/dev/null");
    return api.release();
}

char* recognize(void* engine, const unsigned char* pixels, int width, int height, int resolution) {
    auto& api = *static_cast<tesseract::TessBaseAPI*>(engine);
    api.SetPageSegMode(pageSegmentation);
    api.SetImage(pixels, width, height, 1, width);
    api.SetSourceResolution(resolution);
    std::unique_ptr<char[]> text(api.GetUTF8Text());
    api.Clear();
    if (!text) {
        return nullptr;
    }
    // Handed over with malloc: the caller's free does not depend on Tesseract's allocator.
    const std::size_t size = std::strlen(text.get()) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr) {
        std::memcpy(copy, text.get(), size);
    }
    return copy;
}

void unload(void* engine) {
    delete static_cast<tesseract::TessBaseAPI*>(engine);
    // The dictionaries outlive every TessBaseAPI in a library-wide cache.
    tesseract::TessBaseAPI::ClearPersistentCache();
}

void freeText(char* text) {
    std::free(text);
}

constexpr PenwrightTextModule module{
    penwrightTextModuleVersion, &prepareThread, &load, &recognize, &unload, &freeText};

} // namespace
} // namespace penwright::linux_platform

extern "C" __attribute__((visibility("default"))) const PenwrightTextModule*
penwright_text_module() {
    return &penwright::linux_platform::module;
}
