/*
 * Writes the stored JSON form through a RapidJSON writer whose string() copies unescaped runs
 * whole. plainRunEnd scans ahead with SSE2 or eight-byte words, each run goes into the output
 * buffer with one memcpy, and the byte that stopped the scan is escaped on its own. The free
 * helpers turn keys, optional texts, instants, UUIDs and byte arrays into such strings or raw
 * numbers.
 */
#include "model/json/JsonWriter.hpp"

#include "model/Base64.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace penwright::json {
namespace {

// Repeats `byte` in all eight bytes of a word: everyByte(0x20) is 0x2020202020202020.
constexpr std::uint64_t everyByte(std::uint8_t byte) {
    return 0x0101010101010101ULL * byte;
}

// Whether any of the eight bytes is a control character, '"' or '\\'.
constexpr bool needsEscape(std::uint64_t word) {
    constexpr std::uint64_t high = everyByte(0x80);
    const auto hasZero = [](std::uint64_t w) { return (w - everyByte(0x01)) & ~w & high; };
    // A byte below 0x20 borrows when 0x20 is subtracted and has its top bit clear, so its top bit
    // comes out set; hasZero flags bytes that are zero after XOR with '"' or '\\'. Bytes of 0x80
    // and up never count, so UTF-8 passes.
    const std::uint64_t control = (word - everyByte(0x20)) & ~word & high;
    return (control | hasZero(word ^ everyByte('"')) | hasZero(word ^ everyByte('\\'))) != 0;
}

constexpr bool needsEscape(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
}

// The end of the leading run of `[begin, end)` that needs no escape: sixteen bytes at a time
// where SSE2 is there (every x86-64), else eight.
const char* plainRunEnd(const char* begin, const char* end) {
    const char* p = begin;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // min(b, 0x1F) equals b exactly when b is at most 0x1F unsigned; a space (0x20) gives
        // 0x1F, unequal, so it stays plain.
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes);
        const __m128i special = _mm_or_si128(
            control, _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0) {
            // The lowest set mask bit is the first special byte: mask 0b100 returns p + 2.
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
#endif
    // Also takes the tail of under sixteen bytes left by SSE2; a flagged word only stops the loop,
    // and the byte loop below finds the exact position.
    for (; end - p >= 8; p += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        if (needsEscape(word)) {
            break;
        }
    }
    while (p != end && !needsEscape(*p)) {
        ++p;
    }
    return p;
}

} // namespace

void Writer::string(std::string_view text) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    Prefix(rapidjson::kStringType);
    os_->Put('"');
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        const char* run = plainRunEnd(p, end);
        // An empty run means *p itself needs escaping.
        if (run != p) {
            std::memcpy(os_->Push(static_cast<std::size_t>(run - p)), p,
                        static_cast<std::size_t>(run - p));
            p = run;
            continue;
        }
        const auto c = static_cast<unsigned char>(*p++);
        char* out = nullptr;
        switch (c) {
        case '"':
        case '\\':
            out = os_->Push(2);
            out[1] = static_cast<char>(c);
            break;
        case '\b':
        case '\t':
        case '\n':
        case '\f':
        case '\r':
            out = os_->Push(2);
            out[1] = c == '\b' ? 'b' : c == '\t' ? 't' : c == '\n' ? 'n' : c == '\f' ? 'f' : 'r';
            break;
        default:
            out = os_->Push(6);
            std::memcpy(out + 1, "u00", 3);
            out[4] = hexDigits[c >> 4];
            out[5] = hexDigits[c & 0x0F];
            break;
        }
        out[0] = '\\';
    }
    os_->Put('"');
    EndValue(true);
}

void writeKey(Writer& writer, std::string_view key) {
    writer.string(key);
}

void writeString(Writer& writer, std::string_view text) {
    writer.string(text);
}

void writeStringOrNull(Writer& writer, const std::optional<std::string>& text) {
    if (text) {
        writeString(writer, *text);
    } else {
        writer.Null();
    }
}

void writeInstant(Writer& writer, Instant instant) {
    double seconds = instant.secondsSinceReferenceDate;
    if (!std::isfinite(seconds)) {
        seconds = 0; // JSON has no spelling for these; never produced by reading a vault
    }
    char buffer[32];
    // With no format given, to_chars writes the shortest text that reads back to the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    writer.RawValue(buffer, static_cast<std::size_t>(result.ptr - buffer), rapidjson::kNumberType);
}

void writeUuid(Writer& writer, const Uuid& id) {
    static constexpr char digits[] = "0123456789ABCDEF";
    char text[36];
    std::size_t at = 0;
    const auto& bytes = id.bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping; sixteen bytes make 32
        // digits and four dashes, filling all 36 chars.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text[at++] = '-';
        }
        text[at++] = digits[bytes[i] >> 4];
        text[at++] = digits[bytes[i] & 0x0F];
    }
    writer.string(std::string_view(text, sizeof text));
}

void writeBase64(Writer& writer, const std::vector<std::uint8_t>& bytes) {
    const std::string text = base64::encode(bytes);
    writeString(writer, text);
}

} // namespace penwright::json
