/*
 * Checks UrlParts::parse, which splits URI text into scheme, host, port, path, query and fragment
 * and returns an empty result for malformed text. The tests check where components begin and end,
 * walk a table of host forms (bracketed IP literals and the cases with no host), and list strings
 * that must be rejected.
 */
#include "fields/UrlParts.hpp"

#include <gtest/gtest.h>

namespace penwright {
namespace {

TEST(UrlParts, SplitsAbsoluteUrisIntoComponents) {
    // The scheme and host keep the case they were written in. The percent escape in the path stays
    // encoded, and a '/' after '?' belongs to the query.
    const auto parts =
        UrlParts::parse("HTTPS://user:pw@Shop.Example.com:8443/a/b%20c?x=1&y=/2#top");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "HTTPS");
    EXPECT_EQ(parts->host, "Shop.Example.com");
    EXPECT_EQ(parts->port, "8443");
    EXPECT_EQ(parts->path, "/a/b%20c");
    EXPECT_EQ(parts->query, "x=1&y=/2");
    EXPECT_EQ(parts->fragment, "top");

    // Without '//' there is no authority, so the host is empty and everything after the colon is
    // the path.
    const auto mail = UrlParts::parse("mailto:jane@example.com");
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->scheme, "mailto");
    EXPECT_FALSE(mail->host);
    EXPECT_EQ(mail->path, "jane@example.com");
}

TEST(UrlParts, HostForms) {
    struct Case {
        std::string_view text;
        std::optional<std::string> host;
    };
    // A percent-escaped host is decoded, so %2E becomes '.', and the brackets around IP literals
    // are removed. Text still parses, with no host, when the authority is empty or absent.
    const Case cases[] = {
        {"http://example.com", "example.com"},
        {"http://example%2Ecom/", "example.com"},
        {"http://[::1]/", "::1"},
        {"http://[2001:db8::7]:80/", "2001:db8::7"},
        {"http://[::ffff:192.0.2.1]/", "::ffff:192.0.2.1"},
        {"http://[1:2:3:4:5:6:7:8]/", "1:2:3:4:5:6:7:8"},
        {"http://[v7.fe80]/", "v7.fe80"},
        {"http:///path", std::nullopt},
        {"http:", std::nullopt},
        {"http:example.com", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parts = UrlParts::parse(c.text);
        ASSERT_TRUE(parts) << c.text;
        EXPECT_EQ(parts->host, c.host) << c.text;
    }
}

TEST(UrlParts, RejectsMalformedText) {
    // Each entry breaks one rule: a missing or digit-led scheme, raw spaces or non-ASCII, a bad or
    // short percent escape, a non-numeric port, an unclosed or overlong IPv6 literal, a doubled
    // '::', '@' or '#', or an IPv4 part above 255.
    for (const char* text :
         {"", "example.com", "://example.com", "1http://example.com", "ht tp://example.com",
          "http://exa mple.com", "http://example.com/a b", "http://example.com/%zz",
          "http://example.com/%2", "http://example.com:80a/", "http://exa<mple.com", "http://[::1/",
          "http://[1:2:3:4:5:6:7:8:9]/", "http://[1::2::3]/", "http://[::ffff:300.0.0.1]/",
          "http://a@b@example.com/", "http://b\u00FCcher.de/", "http://example.com/#a#b"}) {
        EXPECT_FALSE(UrlParts::parse(text)) << text;
    }
}

} // namespace
} // namespace penwright
