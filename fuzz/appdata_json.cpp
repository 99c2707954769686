// The AppData JSON decoder, on any text: what it accepts must be written back in a form that
// reads the same, or a vault once saved could not be opened again.
#include "FuzzInput.hpp"
#include "model/json/AppDataJson.hpp"

#include <string>

using namespace penwright;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Instant readingTime{700000000.5};
    auto decoded = json::decodeAppData(fuzz::textOf(data, size), readingTime);
    if (!decoded) {
        return 0;
    }
    decoded->ensureRequiredProfiles(readingTime);
    const std::string encoded = json::encodeAppData(*decoded);
    const auto again = json::decodeAppData(encoded, readingTime);
    fuzz::check(again.hasValue(), "a decoded record encodes to JSON that decodes");
    fuzz::check(*again == *decoded, "a decoded record survives encoding unchanged");
    return 0;
}
