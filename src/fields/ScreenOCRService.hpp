#pragma once

#include "platform/Geometry.hpp"
#include "platform/ScreenCapture.hpp"
#include "platform/Task.hpp"

#include <optional>
#include <string>

namespace penwright {

// Reads the texts on screen around a field whose accessible texts say nothing: one capture of a
// strip around the field, one fast recognition pass. Every failure gives no text.
class ScreenOCRService {
public:
    ScreenOCRService(ScreenCapturing& capturing, TextRecognizing& recognizer);

    // The recognised lines joined with single spaces, unchanged otherwise; none when nothing
    // could be captured or read. The image lives only inside this call.
    Task<std::optional<std::string>> recognizeText(Rect frame);

private:
    ScreenCapturing& capturing_;
    TextRecognizing& recognizer_;
};

} // namespace penwright
