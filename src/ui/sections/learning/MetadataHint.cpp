#include "ui/sections/learning/MetadataHint.hpp"

#include "model/UnicodeText.hpp"

namespace penwright::ui {

std::string hintFromMetadata(std::string_view metadata) {
    // The inspector joins the texts with this separator.
    constexpr std::string_view separator = " | ";
    return unicode::trimmed(metadata.substr(0, metadata.find(separator)));
}

} // namespace penwright::ui
