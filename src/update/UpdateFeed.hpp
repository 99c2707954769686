#pragma once

#include "model/Expected.hpp"
#include "update/UpdateState.hpp"

#include <string>
#include <string_view>

namespace penwright {

// An absolute https URL with a host: the only kind the updater fetches. Plain http is accepted
// only for this computer (127.0.0.1, localhost, ::1), where nothing crosses a network.
bool isUpdateURL(std::string_view text);
// Whether the URL's scheme is plain http.
bool isPlainHttpURL(std::string_view text);

// Whether a feed's version or build can name files: letters, digits and . _ + - only, neither
// empty nor "." or "..".
bool isReleaseName(std::string_view text);

// Reads the feed document, a JSON object with "version", "build" and "downloadURL" (strings) and
// optionally "minMacOS" and "releaseNotes". Fails with the failure's text, also when the version
// or the build is not a release name.
Expected<Update, std::string> decodeUpdateFeed(std::string_view bytes);

} // namespace penwright
