#include "fields/UrlParts.hpp"

#include <algorithm>

namespace penwright {
namespace {

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// True when every character is unreserved, a sub-delimiter, one of `extra`, or part of a
// well-formed "%XX" escape.
bool isEncodedRun(std::string_view text, std::string_view extra) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
                return false;
            }
            i += 2;
        } else if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

int hexValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    return (c | 0x20) - 'a' + 10;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool isScheme(std::string_view text) {
    return !text.empty() && isAlpha(text.front()) &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
           });
}

bool isDecOctet(std::string_view text) {
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), isDigit)) {
        return false;
    }
    if (text.size() > 1 && text.front() == '0') {
        return false;
    }
    return std::stoi(std::string(text)) <= 255;
}

bool isIpv4(std::string_view text) {
    int octets = 0;
    while (true) {
        const auto dot = text.find('.');
        if (!isDecOctet(text.substr(0, dot))) {
            return false;
        }
        ++octets;
        if (dot == std::string_view::npos) {
            break;
        }
        text.remove_prefix(dot + 1);
    }
    return octets == 4;
}

// Counts the 16-bit pieces of one side of "::"; -1 when malformed. The last piece may be an
// IPv4 address (two pieces) when `allowIpv4Tail` is set.
int ipv6PieceCount(std::string_view side, bool allowIpv4Tail) {
    if (side.empty()) {
        return 0;
    }
    int count = 0;
    while (true) {
        const auto colon = side.find(':');
        const std::string_view piece = side.substr(0, colon);
        if (colon == std::string_view::npos && allowIpv4Tail &&
            piece.find('.') != std::string_view::npos) {
            return isIpv4(piece) ? count + 2 : -1;
        }
        if (piece.empty() || piece.size() > 4 ||
            !std::all_of(piece.begin(), piece.end(), isHexDigit)) {
            return -1;
        }
        ++count;
        if (colon == std::string_view::npos) {
            return count;
        }
        side.remove_prefix(colon + 1);
    }
}

bool isIpv6(std::string_view text) {
    const auto gap = text.find("::");
    if (gap == std::string_view::npos) {
        return ipv6PieceCount(text, true) == 8;
    }
    const std::string_view left = text.substr(0, gap);
    const std::string_view right = text.substr(gap + 2);
    if (right.find("::") != std::string_view::npos) {
        return false;
    }
    const int leftCount = ipv6PieceCount(left, false);
    const int rightCount = ipv6PieceCount(right, true);
    return leftCount >= 0 && rightCount >= 0 && leftCount + rightCount <= 7;
}

bool isIpFuture(std::string_view text) {
    if (text.size() < 4 || (text.front() != 'v' && text.front() != 'V')) {
        return false;
    }
    const auto dot = text.find('.');
    if (dot == std::string_view::npos || dot < 2) {
        return false;
    }
    const std::string_view version = text.substr(1, dot - 1);
    const std::string_view rest = text.substr(dot + 1);
    return std::all_of(version.begin(), version.end(), isHexDigit) && !rest.empty() &&
           std::all_of(rest.begin(), rest.end(),
                       [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; });
}

// authority = [ userinfo "@" ] host [ ":" port ]
bool parseAuthority(std::string_view authority, UrlParts& parts) {
    const auto at = authority.find('@');
    if (at != std::string_view::npos) {
        if (!isEncodedRun(authority.substr(0, at), ":")) {
            return false;
        }
        authority.remove_prefix(at + 1);
    }
    std::string_view host;
    std::string_view rest;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        host = authority.substr(1, close - 1);
        if (!isIpv6(host) && !isIpFuture(host)) {
            return false;
        }
        rest = authority.substr(close + 1);
        if (!host.empty()) {
            parts.host = std::string(host);
        }
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
        if (!isEncodedRun(host, "")) {
            return false;
        }
        if (!host.empty()) {
            parts.host = percentDecoded(host);
        }
    }
    if (!rest.empty()) {
        if (rest.front() != ':') {
            return false;
        }
        rest.remove_prefix(1);
        if (!std::all_of(rest.begin(), rest.end(), isDigit)) {
            return false;
        }
        parts.port = std::string(rest);
    }
    return true;
}

} // namespace

std::optional<UrlParts> UrlParts::parse(std::string_view text) {
    UrlParts parts;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || !isScheme(text.substr(0, colon))) {
        return std::nullopt;
    }
    parts.scheme = std::string(text.substr(0, colon));
    text.remove_prefix(colon + 1);

    const auto hash = text.find('#');
    if (hash != std::string_view::npos) {
        const std::string_view fragment = text.substr(hash + 1);
        if (!isEncodedRun(fragment, ":@/?")) {
            return std::nullopt;
        }
        parts.fragment = std::string(fragment);
        text = text.substr(0, hash);
    }
    const auto question = text.find('?');
    if (question != std::string_view::npos) {
        const std::string_view query = text.substr(question + 1);
        if (!isEncodedRun(query, ":@/?")) {
            return std::nullopt;
        }
        parts.query = std::string(query);
        text = text.substr(0, question);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const auto slash = text.find('/');
        if (!parseAuthority(text.substr(0, slash), parts)) {
            return std::nullopt;
        }
        text = slash == std::string_view::npos ? std::string_view{} : text.substr(slash);
    }
    // Without an authority the path may not begin with "//"; with one it is empty or begins
    // with "/" — both hold by construction above.
    if (!isEncodedRun(text, ":@/")) {
        return std::nullopt;
    }
    parts.path = std::string(text);
    return parts;
}

} // namespace penwright
