// The text another X client hands over: Latin-1 (STRING) becomes UTF-8 and back without loss,
// and any bytes offered as UTF-8 become Latin-1 without reading past them.
#include "FuzzInput.hpp"
#include "model/UnicodeText.hpp"
#include "platform/linux/X11TextTargets.hpp"

using namespace penwright::linux_platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::string utf8 = x11_text::latin1ToUtf8(bytes);
    penwright::fuzz::check(penwright::unicode::isValidUtf8(utf8), "Latin-1 becomes UTF-8");
    const std::vector<std::uint8_t> back(utf8.begin(), utf8.end());
    penwright::fuzz::check(x11_text::utf8ToLatin1(back) == bytes, "Latin-1 round-trips");
    penwright::fuzz::check(x11_text::utf8ToLatin1(bytes).size() <= size,
                           "UTF-8 never grows into Latin-1");
    return 0;
}
