// One desktop entry file, on any text. The first input byte picks the language the entry is
// read in, so that localized keys are read too.
//
// Properties: reading is deterministic; the language changes the name alone; an entry is
// reported only for a file with a main group; its name and window class are pieces of the file,
// and each program is a file name (no folder, no variable assignment, not "env") whose words
// all appear in the file.
#include "FuzzInput.hpp"
#include "platform/linux/DesktopEntries.hpp"

#include <sstream>

using namespace penwright;
using linux_platform::DesktopEntry;

namespace {

bool sameBesidesName(const DesktopEntry& a, const DesktopEntry& b) {
    return a.id == b.id && a.startupWMClass == b.startupWMClass && a.executable == b.executable &&
           a.tryExecutable == b.tryExecutable;
}

void checkProgram(std::string_view text, const std::string& program) {
    fuzz::check(program.find('/') == std::string::npos, "a program has no folder");
    fuzz::check(program.find('=') == std::string::npos, "a program is no assignment");
    fuzz::check(program != "env", "a program is not env");
    std::istringstream words(program);
    std::string word;
    while (words >> word) {
        fuzz::check(text.find(word) != std::string_view::npos, "a program's words are in the file");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    constexpr std::string_view languages[] = {"", "de_DE.UTF-8", "pt_BR", "sr_RS@latin", "C"};
    const std::string_view language = languages[data[0] % std::size(languages)];
    const std::string_view text = fuzz::textOf(data + 1, size - 1);
    using linux_platform::DesktopEntries;
    const auto entry = DesktopEntries::parse(text, "org.example.App", language);
    const auto again = DesktopEntries::parse(text, "org.example.App", language);
    const auto plain = DesktopEntries::parse(text, "org.example.App", "");
    fuzz::check(entry.has_value() == again.has_value() && entry.has_value() == plain.has_value(),
                "whether there is an entry depends on the file alone");
    if (!entry) {
        return 0;
    }
    fuzz::check(sameBesidesName(*entry, *again) && entry->name == again->name,
                "reading is deterministic");
    fuzz::check(sameBesidesName(*entry, *plain), "the language changes the name alone");
    fuzz::check(entry->id == "org.example.App", "the entry keeps its id");
    fuzz::check(text.find("[Desktop Entry]") != std::string_view::npos,
                "an entry comes from a main group");
    fuzz::check(text.find(entry->name) != std::string_view::npos, "the name is in the file");
    fuzz::check(text.find(entry->startupWMClass) != std::string_view::npos,
                "the window class is in the file");
    checkProgram(text, entry->executable);
    checkProgram(text, entry->tryExecutable);
    return 0;
}
