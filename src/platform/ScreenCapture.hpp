#pragma once

#include "platform/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace penwright {

struct Display {
    std::uint32_t displayID = 0;
    Rect bounds; // in the global point space of element frames
    int pixelsWide = 0;
    int pixelsHigh = 0;
};

struct CaptureConfiguration {
    Rect sourceRect; // display-local points
    int width = 1;   // output pixels
    int height = 1;
    bool showsCursor = false;
    std::optional<Rect> fieldFrame; // global points; backends may blank it to help recognition
};

// An 8-bit grey image kept only in memory.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Captures of the screen. Completions run on the main loop; absent means failure.
class ScreenCapturing {
public:
    virtual ~ScreenCapturing() = default;

    virtual void
    shareableDisplays(std::function<void(std::optional<std::vector<Display>>)> done) = 0;
    virtual void captureImage(const Display& display, const CaptureConfiguration& configuration,
                              std::function<void(std::optional<Image>)> done) = 0;
};

// On-device text recognition. The completion receives the best candidate string of each
// recognised line in the recogniser's order (absent on failure); it runs on the main loop.
class TextRecognizing {
public:
    virtual ~TextRecognizing() = default;

    virtual void
    recognizeText(Image image,
                  std::function<void(std::optional<std::vector<std::string>>)> done) = 0;
};

} // namespace penwright
