// One desktop entry file, on any text. The first input byte picks the language the entry is
// read in, so that localized keys are read too.
#include "FuzzInput.hpp"
#include "platform/linux/DesktopEntries.hpp"

using namespace penwright;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    constexpr std::string_view languages[] = {"", "de_DE.UTF-8", "pt_BR", "sr_RS@latin", "C"};
    const std::string_view language = languages[data[0] % std::size(languages)];
    linux_platform::DesktopEntries::parse(fuzz::textOf(data + 1, size - 1), "org.example.App",
                                          language);
    return 0;
}
