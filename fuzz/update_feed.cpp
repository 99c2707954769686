// The update feed as downloaded: any bytes. What decodes holds only valid UTF-8 texts.
#include "FuzzInput.hpp"
#include "model/UnicodeText.hpp"
#include "update/UpdateFeed.hpp"

using namespace penwright;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto update = decodeUpdateFeed(fuzz::textOf(data, size));
    if (update) {
        for (const std::string* text : {&update->version, &update->build, &update->downloadURL,
                                        &update->minimumSystemVersion}) {
            fuzz::check(unicode::isValidUtf8(*text), "a decoded feed text is valid UTF-8");
        }
    }
    return 0;
}
