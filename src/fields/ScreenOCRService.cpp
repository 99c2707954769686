/*
 * Runs the text-recognition fallback as one coroutine: list the displays, plan the strip with
 * OcrCaptureGeometry, capture it, recognise it, and join the lines. Each stage yields an optional,
 * and the first absent one ends the call with no text.
 */
#include "fields/ScreenOCRService.hpp"

#include "fields/OcrCaptureGeometry.hpp"
#include "platform/Awaitables.hpp"

#include <utility>
#include <vector>

namespace penwright {

ScreenOCRService::ScreenOCRService(ScreenCapturing& capturing, TextRecognizing& recognizer)
    : capturing_(capturing), recognizer_(recognizer) {}

Task<std::optional<std::string>> ScreenOCRService::recognizeText(Rect frame) {
    using Displays = std::optional<std::vector<Display>>;
    using Lines = std::optional<std::vector<std::string>>;

    const auto displays = co_await awaitCallback<Displays>(
        [this](auto done) { capturing_.shareableDisplays(std::move(done)); });
    if (!displays) {
        co_return std::nullopt;
    }
    const auto plan = OcrCaptureGeometry::plan(*displays, frame);
    if (!plan) {
        co_return std::nullopt;
    }

    auto image = co_await awaitCallback<std::optional<Image>>([this, &plan](auto done) {
        capturing_.captureImage(plan->display, plan->configuration, std::move(done));
    });
    if (!image) {
        co_return std::nullopt;
    }

    const auto lines = co_await awaitCallback<Lines>([this, &image](auto done) {
        // The image is moved into the recognizer and not touched again here.
        recognizer_.recognizeText(std::move(*image), std::move(done));
    });
    if (!lines) {
        co_return std::nullopt;
    }
    std::string text;
    // Lines are joined as they come: ["Email", "Phone"] gives "Email Phone", and an empty line
    // leaves two spaces in a row.
    for (std::size_t i = 0; i < lines->size(); ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += (*lines)[i];
    }
    // Empty only with no lines or a single empty line; two empty lines give one space, which is
    // returned.
    if (text.empty()) {
        co_return std::nullopt;
    }
    co_return text;
}

} // namespace penwright
