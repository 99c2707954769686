#pragma once

// The text-recognition module's entry points, in plain C so that the program and the module it
// loads on the first OCR (penwright-ocr.so) agree on them without sharing any C++ type. The
// module links Tesseract and Leptonica with their image and network libraries; the program does
// not, so none of them are loaded until text is first read from the screen.
extern "C" {

inline constexpr unsigned penwrightTextModuleVersion = 1;
inline constexpr const char* penwrightTextModuleFile = "penwright-ocr.so";
inline constexpr const char* penwrightTextModuleEntry = "penwright_text_module";

struct PenwrightTextModule {
    unsigned version;
    // Once, on the thread that will recognise: keeps the libraries quiet and single-threaded.
    void (*prepareThread)();
    // The English model loaded: an engine, or null when it cannot be loaded.
    void* (*load)();
    // The text of an 8-bit grey image at `resolution` dpi, lines separated by '\n': a text the
    // caller frees with `freeText`, or null.
    char* (*recognize)(void* engine, const unsigned char* pixels, int width, int height,
                       int resolution);
    // Lets the engine and the model's library-wide caches go.
    void (*unload)(void* engine);
    void (*freeText)(char* text);
};

using PenwrightTextModuleEntry = const PenwrightTextModule* (*)();
}
