#pragma once

#include "model/Expected.hpp"
#include "update/UpdateState.hpp"

#include <string>
#include <string_view>

namespace penwright {

// An absolute http or https URL with a host: the only kind the updater fetches.
bool isUpdateURL(std::string_view text);

// Reads the feed document, a JSON object with "version", "build" and "downloadURL" (strings) and
// optionally "minMacOS" and "releaseNotes". Fails with the failure's text.
Expected<Update, std::string> decodeUpdateFeed(std::string_view bytes);

} // namespace penwright
