#include "fill/ClipboardCandidateJson.hpp"
#include "model/json/AppDataJson.hpp"
#include "model/json/JsonReader.hpp"
#include "update/UpdateFeed.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>

namespace penwright {
namespace {

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// `depth` arrays, one inside the other, closed or left open.
std::string nestedArrays(std::size_t depth, bool closed) {
    return repeated("[", depth) + (closed ? repeated("]", depth) : "");
}

// Far deeper than a thread's stack would survive with one call per level, yet a small text
// (a few hundred KiB, well under what any reader accepts).
constexpr std::size_t hostileDepth = 200'000;

struct Reader {
    const char* name;
    // The error text, or nothing when the document was read.
    std::function<std::optional<std::string>(const std::string&)> read;
};

const Reader readers[] = {
    {"vault data",
     [](const std::string& text) -> std::optional<std::string> {
         const auto decoded = json::decodeAppData(text, Instant{0});
         return decoded ? std::nullopt : std::optional(decoded.error().message);
     }},
    {"vault data in place",
     [](const std::string& text) -> std::optional<std::string> {
         std::string buffer = text;
         const auto decoded =
             json::decodeAppDataInPlace(std::span(buffer.data(), buffer.size()), Instant{0});
         return decoded ? std::nullopt : std::optional(decoded.error().message);
     }},
    {"clipboard candidate",
     [](const std::string& text) -> std::optional<std::string> {
         const auto decoded = json::decodeClipboardCandidate(text);
         return decoded ? std::nullopt : std::optional(decoded.error().message);
     }},
    {"update feed",
     [](const std::string& text) -> std::optional<std::string> {
         const auto decoded = decodeUpdateFeed(text);
         return decoded ? std::nullopt : std::optional(decoded.error());
     }},
};

// A document nested without bound must be refused as a syntax error by every reader of outside
// JSON, not crash the process by exhausting the stack.
TEST(JsonNesting, HostileNestingIsRefusedByEveryReader) {
    const struct {
        const char* what;
        std::string text;
    } documents[] = {
        {"open arrays", nestedArrays(hostileDepth, false)},
        {"closed arrays", nestedArrays(hostileDepth, true)},
        {"open objects", repeated("{\"a\":", hostileDepth)},
        {"arrays in a member", "{\"version\":" + nestedArrays(hostileDepth, true) + "}"},
    };
    for (const auto& reader : readers) {
        for (const auto& document : documents) {
            SCOPED_TRACE(std::string(reader.name) + ", " + document.what);
            const auto error = reader.read(document.text);
            ASSERT_TRUE(error);
            EXPECT_NE(error->find("nested more than"), std::string::npos) << *error;
        }
    }
}

// The bound is exact: as deep as allowed parses, one level more is refused.
TEST(JsonNesting, NestingUpToTheBoundIsRead) {
    const struct {
        std::size_t depth;
        bool read;
    } cases[] = {{1, true}, {json::maxNestingDepth, true}, {json::maxNestingDepth + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        json::Document document;
        const auto error = json::parseDocument(document, nestedArrays(c.depth, true));
        EXPECT_EQ(!error, c.read) << error.value_or("");
        std::string inPlace = nestedArrays(c.depth, true);
        json::Document again;
        EXPECT_EQ(!json::parseDocumentInPlace(again, std::span(inPlace.data(), inPlace.size())),
                  c.read);
    }
}

} // namespace
} // namespace penwright
