#include "ui/sections/clipboard/ClipboardListMatch.hpp"

#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace penwright::ui {
namespace {

// Identifiers are random: any eight of their bytes spread well.
struct UuidHash {
    std::size_t operator()(const Uuid& id) const {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        std::memcpy(&high, id.bytes().data(), sizeof high);
        std::memcpy(&low, id.bytes().data() + sizeof high, sizeof low);
        return static_cast<std::size_t>(high ^ (low * 0x9E3779B97F4A7C15ULL));
    }
};

using Positions = std::unordered_map<Uuid, std::size_t, UuidHash>;

// The position of each id between `first` and `last` (the first one, should an id repeat: the
// walk pairs equal ids only, so a repeat can cost a row's place but never its content).
Positions positions(const std::vector<Uuid>& ids, std::size_t first, std::size_t last) {
    Positions at;
    at.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        at.emplace(ids[i], i);
    }
    return at;
}

} // namespace

std::vector<std::size_t> matchInOrder(const std::vector<Uuid>& before,
                                      const std::vector<Uuid>& after) {
    std::vector<std::size_t> source(after.size(), noEarlierEntry);
    // Most changes touch a few entries: the common start and end match without a lookup.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) {
        source[head] = head;
        ++head;
    }
    std::size_t beforeEnd = before.size();
    std::size_t afterEnd = after.size();
    while (beforeEnd > head && afterEnd > head && before[beforeEnd - 1] == after[afterEnd - 1]) {
        source[--afterEnd] = --beforeEnd;
    }
    const Positions oldAt = positions(before, head, beforeEnd);
    const Positions newAt = positions(after, head, afterEnd);

    std::size_t i = head;
    std::size_t j = head;
    while (i < beforeEnd && j < afterEnd) {
        if (before[i] == after[j]) {
            source[j++] = i++;
            continue;
        }
        const auto there = newAt.find(before[i]);
        if (there == newAt.end() || there->second < j) {
            ++i; // removed, or already taken up further up as a new entry
            continue;
        }
        const auto was = oldAt.find(after[j]);
        if (was == oldAt.end() || was->second < i) {
            ++j; // new, or its old place was passed as removed
            continue;
        }
        // Both are still ahead on the other side: one of them moved. The one whose match is
        // nearer stays; the other is taken up again where it now stands.
        if (was->second - i <= there->second - j) {
            ++i;
        } else {
            ++j;
        }
    }
    return source;
}

} // namespace penwright::ui
