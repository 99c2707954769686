#include "model/json/JsonReader.hpp"

#include "model/Base64.hpp"
#include "model/UnicodeText.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace penwright::json {

std::string Path::render() const {
    if (parent == nullptr) {
        return std::string(key.empty() ? "document" : key);
    }
    std::string prefix = parent->parent == nullptr && parent->key.empty() ? "" : parent->render();
    if (key.empty()) {
        return prefix + "[" + std::to_string(index) + "]";
    }
    return prefix.empty() ? std::string(key) : prefix + "." + std::string(key);
}

void fail(const Path& path, std::string_view problem) {
    throw DecodeFailure{path.render() + ": " + std::string(problem)};
}

namespace {

// Passes every parse event to the document, turning each number's text into its value, and
// stops at arrays and objects nested deeper than maxNestingDepth.
struct ExactNumbers {
    Document& document;
    std::size_t depth = 0;
    bool tooDeep = false;

    bool enter() {
        if (depth == maxNestingDepth) {
            tooDeep = true;
            return false;
        }
        ++depth;
        return true;
    }

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned u) { return document.Uint(u); }
    bool Int64(std::int64_t i) { return document.Int64(i); }
    bool Uint64(std::uint64_t u) { return document.Uint64(u); }
    bool Double(double d) { return document.Double(d); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return document.String(text, length, copy);
    }
    bool StartObject() { return enter() && document.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return document.Key(text, length, copy);
    }
    bool EndObject(rapidjson::SizeType count) {
        --depth;
        return document.EndObject(count);
    }
    bool StartArray() { return enter() && document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) {
        --depth;
        return document.EndArray(count);
    }

    // The reader has checked the JSON number syntax already.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const char* end = text + length;
        if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) ==
            end) {
            if (text[0] == '-') {
                std::int64_t value = 0;
                if (std::from_chars(text, end, value).ec == std::errc()) {
                    return document.Int64(value);
                }
            } else {
                std::uint64_t value = 0;
                if (std::from_chars(text, end, value).ec == std::errc()) {
                    return document.Uint64(value);
                }
            }
        }
        double value = 0;
        if (std::from_chars(text, end, value).ec == std::errc()) {
            return document.Double(value);
        }
        // Out of range: an underflow reads as zero (or the nearest subnormal), an overflow fails.
        value = std::strtod(std::string(text, length).c_str(), nullptr);
        return std::isfinite(value) && document.Double(value);
    }
};

const char* typeName(const Value& value) {
    switch (value.GetType()) {
    case rapidjson::kNullType:
        return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return "a boolean";
    case rapidjson::kObjectType:
        return "an object";
    case rapidjson::kArrayType:
        return "an array";
    case rapidjson::kStringType:
        return "a string";
    case rapidjson::kNumberType:
        return "a number";
    }
    return "a value";
}

[[noreturn]] void wrongType(const Value& value, const Path& path, std::string_view expected) {
    fail(path, "expected " + std::string(expected) + ", found " + typeName(value));
}

} // namespace

namespace {

template <unsigned flags, bool validate = true, class Input>
std::optional<std::string> parseWith(Document& document, Input& input) {
    constexpr unsigned validation = validate ? rapidjson::kParseValidateEncodingFlag : 0;
    rapidjson::ParseResult result;
    bool tooDeep = false;
    auto parse = [&](Document& target) {
        ExactNumbers handler{target};
        // The reader's own stack holds pieces of the text too: it wipes them as well. It keeps
        // its place there rather than on the call stack (iterative), so that no text, however
        // nested, can exhaust the thread's stack; the handler bounds the nesting all the same.
        result = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, WipingAllocator>()
                     .Parse<flags | validation | rapidjson::kParseNumbersAsStringsFlag |
                            rapidjson::kParseIterativeFlag>(input, handler);
        tooDeep = handler.tooDeep;
        return !result.IsError();
    };
    document.Populate(parse);
    if (tooDeep) {
        return "invalid JSON at offset " + std::to_string(result.Offset()) +
               ": arrays and objects nested more than " + std::to_string(maxNestingDepth) +
               " deep.";
    }
    if (result.IsError()) {
        return "invalid JSON at offset " + std::to_string(result.Offset()) + ": " +
               rapidjson::GetParseError_En(result.Code());
    }
    return std::nullopt;
}

// Where a \u escape in `text` names a low surrogate without the high one before it. The
// reader takes such an escape as a character of its own and writes it as bytes that are not
// UTF-8: a text read from it would be saved as JSON that cannot be read back.
std::optional<std::size_t> loneLowSurrogate(std::string_view text) {
    const auto unit = [&](std::size_t at) -> std::optional<unsigned> {
        if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
            return std::nullopt;
        }
        unsigned value = 0;
        const auto* first = text.data() + at + 2;
        const auto [end, error] = std::from_chars(first, first + 4, value, 16);
        if (error != std::errc() || end != first + 4) {
            return std::nullopt;
        }
        return value;
    };
    for (std::size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
        const auto value = unit(at);
        if (!value) {
            at += 2; // another escape: the backslash and the character it escapes
            continue;
        }
        if (*value >= 0xD800 && *value <= 0xDBFF) {
            // A high surrogate takes the escape after it as its low half (the reader refuses
            // anything else there).
            at += unit(at + 6) ? 12 : 6;
            continue;
        }
        if (*value >= 0xDC00 && *value <= 0xDFFF) {
            return at;
        }
        at += 6;
    }
    return std::nullopt;
}

std::string loneSurrogateError(std::size_t offset) {
    return "invalid JSON at offset " + std::to_string(offset) +
           ": The surrogate pair in string is invalid.";
}

} // namespace

std::optional<std::string> parseDocument(Document& document, std::string_view text) {
    if (const auto offset = loneLowSurrogate(text)) {
        return loneSurrogateError(*offset);
    }
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(stream);
    return parseWith<rapidjson::kParseNoFlags>(document, input);
}

std::optional<std::string> parseDocumentInPlace(Document& document, std::span<char> text) {
    const std::string_view whole(text.data(), text.size());
    // A byte-order mark is passed over byte by byte, as the copying parse's stream does.
    std::size_t skipped = 0;
    for (const unsigned mark : {0xEFu, 0xBBu, 0xBFu}) {
        if (skipped < whole.size() && static_cast<unsigned char>(whole[skipped]) == mark) {
            ++skipped;
        }
    }
    // RapidJSON checks the encoding a byte at a time, and its in-place stream reads past the
    // terminator on a sequence cut short. Text valid as a whole needs no check; other text
    // (which fails, or lies past a NUL that ends the document) takes the copying parse.
    if (!unicode::isValidUtf8(whole.substr(skipped))) {
        return parseDocument(document, whole);
    }
    if (const auto offset = loneLowSurrogate(whole)) {
        return loneSurrogateError(*offset);
    }
    rapidjson::InsituStringStream input(text.data());
    for (std::size_t i = 0; i < skipped; ++i) {
        input.Take();
    }
    return parseWith<rapidjson::kParseInsituFlag, false>(document, input);
}

const Value& requireObject(const Value& value, const Path& path) {
    if (!value.IsObject()) {
        wrongType(value, path, "an object");
    }
    return value;
}

const Value& requireArray(const Value& value, const Path& path) {
    if (!value.IsArray()) {
        wrongType(value, path, "an array");
    }
    return value;
}

const Value& requiredMember(const Value& object, const Path& path, std::string_view key) {
    const auto it =
        object.FindMember(Value(key.data(), static_cast<rapidjson::SizeType>(key.size())));
    if (it == object.MemberEnd()) {
        fail(path.child(key), "missing required key");
    }
    return it->value;
}

const Value* optionalMember(const Value& object, std::string_view key) {
    const auto it =
        object.FindMember(Value(key.data(), static_cast<rapidjson::SizeType>(key.size())));
    if (it == object.MemberEnd() || it->value.IsNull()) {
        return nullptr;
    }
    return &it->value;
}

std::string readString(const Value& value, const Path& path) {
    const std::string_view text = readStringView(value, path);
    return std::string(text);
}

std::string_view readStringView(const Value& value, const Path& path) {
    if (!value.IsString()) {
        wrongType(value, path, "a string");
    }
    return {value.GetString(), value.GetStringLength()};
}

bool readBool(const Value& value, const Path& path) {
    if (!value.IsBool()) {
        wrongType(value, path, "a boolean");
    }
    return value.GetBool();
}

std::int64_t readInteger(const Value& value, const Path& path) {
    if (value.IsInt64()) {
        return value.GetInt64();
    }
    if (value.IsDouble()) {
        // A whole number written with a fraction or exponent ("3.0", "1e2") is still an integer.
        const double number = value.GetDouble();
        constexpr double limit = 9223372036854775808.0; // 2^63
        if (std::isfinite(number) && std::trunc(number) == number && number >= -limit &&
            number < limit) {
            return static_cast<std::int64_t>(number);
        }
        fail(path, "expected a 64-bit integer");
    }
    wrongType(value, path, "an integer");
}

Instant readInstant(const Value& value, const Path& path) {
    if (!value.IsNumber()) {
        wrongType(value, path, "a number of seconds");
    }
    return Instant{value.GetDouble()};
}

Uuid readUuid(const Value& value, const Path& path) {
    const std::string_view text = readStringView(value, path);
    if (auto id = Uuid::parse(text)) {
        return *id;
    }
    fail(path, "malformed UUID");
}

std::vector<std::uint8_t> readBase64(const Value& value, const Path& path) {
    const std::string_view text = readStringView(value, path);
    if (auto bytes = base64::decode(text)) {
        return std::move(*bytes);
    }
    fail(path, "malformed Base64 data");
}

} // namespace penwright::json
