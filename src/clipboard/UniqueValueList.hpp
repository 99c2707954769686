#pragma once

#include "model/SemanticValue.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace penwright::clipboard {

// The values found in one copy, in the order found, without repeats: two values are the same when
// they have the same type and the same text once white space is collapsed and case is folded.
class UniqueValueList {
public:
    // Appends a new value (fresh id) unless an equal one is already held: the first one wins.
    // True when it was appended.
    bool appendUnique(FieldType type, std::string text, std::int64_t confidence);
    // Appends without the repeat test.
    void append(SemanticValue value) { values_.push_back(std::move(value)); }

    bool empty() const { return values_.empty(); }
    const std::vector<SemanticValue>& values() const { return values_; }
    std::vector<SemanticValue> take() && { return std::move(values_); }

private:
    std::vector<SemanticValue> values_;
    std::unordered_set<std::string> keys_;
};

} // namespace penwright::clipboard
