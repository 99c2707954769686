// The AppData JSON decoder, on any text: what it accepts must be written back in a form that
// reads the same, or a vault once saved could not be opened again. The vault's own in-place
// decoder must agree with it on every input.
#include "FuzzInput.hpp"
#include "model/json/AppDataJson.hpp"

#include <span>
#include <string>

using namespace penwright;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Instant readingTime{700000000.5};
    auto decoded = json::decodeAppData(fuzz::textOf(data, size), readingTime);
    std::string text(fuzz::textOf(data, size)); // followed by its terminator
    const auto inPlace =
        json::decodeAppDataInPlace(std::span(text.data(), text.size()), readingTime);
    fuzz::check(inPlace.hasValue() == decoded.hasValue(), "in place, the same text is accepted");
    if (!decoded) {
        fuzz::check(inPlace.error().message == decoded.error().message,
                    "in place, the same failure is named");
        return 0;
    }
    // An entry stored without an id is given a fresh random one on every read: records that
    // hold one differ from read to read, whichever decoder reads them.
    const auto again = json::decodeAppData(fuzz::textOf(data, size), readingTime);
    if (*again == *decoded) {
        fuzz::check(*inPlace == *decoded, "in place, the same record is read");
    }
    decoded->ensureRequiredProfiles(readingTime);
    const std::string encoded = json::encodeAppData(*decoded);
    const auto reread = json::decodeAppData(encoded, readingTime);
    fuzz::check(reread.hasValue(), "a decoded record encodes to JSON that decodes");
    fuzz::check(*reread == *decoded, "a decoded record survives encoding unchanged");
    return 0;
}
