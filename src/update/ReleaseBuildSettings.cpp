/*
 * Fills ReleaseBuildSettings from values the build defines, with defaults for any value the build
 * did not give.
 */
#include "update/ReleaseBuildSettings.hpp"

#ifndef PENWRIGHT_RELEASE_VERSION
#define PENWRIGHT_RELEASE_VERSION "0"
#endif
#ifndef PENWRIGHT_RELEASE_BUILD
#define PENWRIGHT_RELEASE_BUILD "0"
#endif
#ifndef PENWRIGHT_RELEASE_PUBLIC_KEY
#define PENWRIGHT_RELEASE_PUBLIC_KEY ""
#endif
#ifndef PENWRIGHT_RELEASE_FEED_URL
#define PENWRIGHT_RELEASE_FEED_URL ""
#endif

namespace penwright {

ReleaseBuildSettings ReleaseBuildSettings::current() {
    // An empty feed URL means none was configured and becomes absent; the key is absent unless its
    // text decodes to exactly 32 bytes.
    const std::string feed = PENWRIGHT_RELEASE_FEED_URL;
    return ReleaseBuildSettings{PENWRIGHT_RELEASE_VERSION, PENWRIGHT_RELEASE_BUILD,
                                releasePublicKeyFromBase64(PENWRIGHT_RELEASE_PUBLIC_KEY),
                                feed.empty() ? std::nullopt : std::optional<std::string>(feed)};
}

} // namespace penwright
