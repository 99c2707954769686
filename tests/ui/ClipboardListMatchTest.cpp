/*
 * Checks matchInOrder, which pairs each entry of a new list with an equal entry of the old list so
 * that the paired old positions rise, marking the rest as new. Each case writes the lists as
 * letters, turns each letter into an identifier, and compares the match written as a string. It
 * also checks the rules any answer must keep, whatever the expected text.
 */
#include "ui/sections/clipboard/ClipboardListMatch.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace penwright::ui {
namespace {

// One identifier per letter.
std::vector<Uuid> ids(std::string_view letters) {
    // Only the first byte varies and the rest of the bytes are fixed, so equal letters give equal
    // ids and different letters give different ids.
    std::vector<Uuid> all;
    for (const char letter : letters) {
        Uuid::Bytes bytes{};
        bytes[0] = static_cast<std::uint8_t>(letter);
        bytes[15] = 0x5a;
        all.emplace_back(bytes);
    }
    return all;
}

// The match written one character per new entry: the old position's digit, or '-' for none.
std::string written(const std::vector<std::size_t>& source) {
    std::string text;
    for (const std::size_t at : source) {
        // Each old position becomes a single digit, so a case can name positions 0 to 9 only. For
        // example, {0, noEarlierEntry, 2} is written "0-2".
        text += at == noEarlierEntry ? '-' : static_cast<char>('0' + at);
    }
    return text;
}

struct MatchCase {
    const char* what;
    const char* before;
    const char* after;
    const char* match;
};

TEST(ClipboardListMatchTest, PairsTheSameEntriesInOrder) {
    // Pairs must keep their order. In "two neighbours swapped", b pairs with old 1, and a cannot
    // then take old 0 without going backwards, so it counts as new: "1-23". With a repeated id,
    // each copy pairs with a later old one.
    const MatchCase cases[] = {
        {"nothing changed", "abcd", "abcd", "0123"},
        {"a new entry at the top", "abcd", "xabcd", "-0123"},
        {"a new entry at the top, the oldest trimmed", "abcd", "xabc", "-012"},
        {"one removed from the middle", "abcde", "abde", "0134"},
        {"the tail trimmed", "abcdef", "abc", "012"},
        {"one moved to the top", "abcde", "dabce", "-0124"},
        {"one moved to the end", "abcde", "bcdea", "1234-"},
        {"two neighbours swapped", "abcd", "bacd", "1-23"},
        {"one replaced by two", "abcd", "axyd", "0--3"},
        {"inserts and removals interleaved", "abcdef", "axcyf", "0-2-5"},
        {"all new", "abc", "xyz", "---"},
        {"from nothing", "", "ab", "--"},
        {"to nothing", "ab", "", ""},
        {"an id repeated", "abab", "xabab", "-0123"},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = ids(c.before);
        const auto after = ids(c.after);
        const std::vector<std::size_t> source = matchInOrder(before, after);
        EXPECT_EQ(written(source), c.match);
        // Whatever the answer, it pairs equal ids only, in rising order.
        std::size_t previous = noEarlierEntry;
        // The loop is bounded by both sizes, so a result of the wrong length fails the EXPECT_EQ
        // above without reading past either vector.
        for (std::size_t j = 0; j < source.size() && j < after.size(); ++j) {
            if (source[j] == noEarlierEntry) {
                continue;
            }
            ASSERT_LT(source[j], before.size());
            EXPECT_EQ(before[source[j]], after[j]) << "new entry " << j;
            // This enforces strictly rising old positions, so no old entry is paired twice.
            EXPECT_TRUE(previous == noEarlierEntry || source[j] > previous) << "new entry " << j;
            previous = source[j];
        }
    }
}

} // namespace
} // namespace penwright::ui
