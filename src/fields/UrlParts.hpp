#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace penwright {

// The components of an absolute URI (RFC 3986: scheme ":" hier-part ["?" query] ["#" fragment]).
// Only strict RFC 3986 text parses: ASCII only, no spaces, well-formed percent escapes.
struct UrlParts {
    std::string scheme;
    // Present only when the URI has an authority ("//…"); percent escapes decoded and the
    // brackets of an IP literal removed. An empty host is absent.
    std::optional<std::string> host;
    std::optional<std::string> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    static std::optional<UrlParts> parse(std::string_view text);
};

} // namespace penwright
