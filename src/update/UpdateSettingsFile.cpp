/*
 * Keeps the updater's settings in a small key=value file that is read whole on every access, so
 * each lookup sees the file as it is on disk. A write reads the current values, changes one and
 * replaces the file atomically, keeping the other keys.
 */
#include "update/UpdateSettingsFile.hpp"

#include "store/AtomicFile.hpp"
#include "store/FileBytes.hpp"
#include "update/KeyValueText.hpp"

#include <charconv>
#include <system_error>

namespace penwright {
namespace {

std::map<std::string, std::string> readValues(const std::filesystem::path& file) {
    const auto bytes = readFileBytes(file);
    // A missing or unreadable file reads as no values, so every lookup then yields nothing.
    if (!bytes) {
        return {};
    }
    return parseKeyValueText(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

} // namespace

std::optional<std::string> UpdateSettingsFile::value(const std::string& key) const {
    auto values = readValues(file_);
    const auto found = values.find(key);
    if (found == values.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<Instant> UpdateSettingsFile::lastCheck() const {
    const auto text = value(lastCheckKey);
    double seconds = 0;
    // A missing value and one that is not a number both mean no last check, so the next automatic
    // check runs at once.
    if (!text ||
        std::from_chars(text->data(), text->data() + text->size(), seconds).ec != std::errc{}) {
        return std::nullopt;
    }
    return Instant{seconds};
}

bool UpdateSettingsFile::setValue(const std::string& key, const std::string& value) const {
    auto values = readValues(file_);
    values[key] = value;
    const std::string text = renderKeyValueText(values);
    std::error_code error;
    // A failure to create the folder is not reported here; the atomic write decides the result.
    std::filesystem::create_directories(file_.parent_path(), error);
    return static_cast<bool>(writeFileAtomically(
        file_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
}

bool UpdateSettingsFile::setLastCheck(Instant time) const {
    char buffer[64];
    // to_chars without a format writes the shortest text that reads back as the same double, so
    // lastCheck returns the stored time exactly.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, time.secondsSinceReferenceDate);
    return setValue(lastCheckKey, std::string(buffer, written.ptr));
}

} // namespace penwright
